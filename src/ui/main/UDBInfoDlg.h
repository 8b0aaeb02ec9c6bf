#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class DBInfoDlg;
}

// "Database Information": type and server version of the connected databases.
class TDBInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit TDBInfoDlg(QWidget* parent = nullptr);
    ~TDBInfoDlg() override;
    // Puts the shown text on the clipboard.
    void Copy();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::DBInfoDlg> FUi;
};
