#pragma once

#include "session/USessionSaver.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TSessionSaveDlg;
}

// "Save Session": where the session file goes, and whether a batch file follows.
class TSessionSaveDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSessionSaveDlg(const TSessionSaveRequest& request, QWidget* parent = nullptr);
    ~TSessionSaveDlg() override;

    QString FileName() const;
    bool MakeBatchFile() const { return FMakeBatchFile; }

private:
    void Confirm(bool makeBatchFile);

    std::unique_ptr<Ui::TSessionSaveDlg> FUi;
    QString FDefaultExt;
    QString FFilter;
    bool FMakeBatchFile = false;
};

// Gives the session manager the window's question and the Save Session dialog.
void InstallSessionSaveUI();
