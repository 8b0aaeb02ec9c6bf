#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class StartTaskDlg;
}
class TMainForm;

// "Start a task": starts a copy wizard or opens a saved or recent session in one.
class TStartTaskDlg : public QDialog {
    Q_OBJECT
public:
    TStartTaskDlg(TMainForm& mainForm, QWidget* parent = nullptr);
    ~TStartTaskDlg() override;

private:
    std::unique_ptr<Ui::StartTaskDlg> FUi;
    TMainForm& FMainForm;
};
