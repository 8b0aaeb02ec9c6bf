#pragma once

#include <QDialog>
#include <memory>
#include <optional>

namespace Ui {
class TabRenameDlg;
}

// Asks for a new caption of a child window's tab.
class TTabRenameDlg : public QDialog {
    Q_OBJECT
public:
    explicit TTabRenameDlg(QWidget* parent = nullptr);
    ~TTabRenameDlg() override;

    // Shows the current name in the label and the edit; answers the new caption
    // when the user pressed OK with text that is not blank only.
    std::optional<QString> AskNewName(const QString& currentName);
    bool Result() const { return FResult; }

private:
    std::unique_ptr<Ui::TabRenameDlg> FUi;
    bool FResult = false;
};
