#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class DBToDBLogonForm;
}
class TDBLogonForm;
class TDBObjectFactory;

// Logs on to the source and the target database in one dialog: a tab per side,
// each holding that side's logon form.
class TDBToDBLogonForm : public QDialog {
    Q_OBJECT
public:
    // The factories are the application's (not owned).
    TDBToDBLogonForm(TDBObjectFactory& source, TDBObjectFactory& target, QWidget* parent = nullptr);
    ~TDBToDBLogonForm() override;

    // Shows the dialog modally; answers whether both sides are connected afterwards.
    bool ShowLogon();
    TDBLogonForm* SourceForm() const { return FSourceForm; }
    TDBLogonForm* TargetForm() const { return FTargetForm; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OkClicked();
    bool BothConnected() const;

    std::unique_ptr<Ui::DBToDBLogonForm> FUi;
    TDBObjectFactory& FSource;
    TDBObjectFactory& FTarget;
    TDBLogonForm* FSourceForm = nullptr;
    TDBLogonForm* FTargetForm = nullptr;
};

// The logon form of a connection owner's database type.
std::unique_ptr<TDBLogonForm> NewLogonForm(TDBObjectFactory& factory);
