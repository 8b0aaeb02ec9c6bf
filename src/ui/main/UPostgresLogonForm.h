#pragma once

#include "ui/main/UDBLogonForm.h"

#include <memory>

namespace Ui {
class PostgresLogonForm;
}

// The logon form of a PostgreSQL connection, with its SSH tunnel settings.
class TPostgresLogonForm : public TDBLogonForm {
    Q_OBJECT
public:
    explicit TPostgresLogonForm(QWidget* parent = nullptr);
    ~TPostgresLogonForm() override;

    // Lists the server's databases in the database combo (done when it drops down,
    // and again only when its text changed since).
    void FillDatabaseList();

protected:
    void InitControls() override;
    bool ValidateInput() override;
    void LoadControls(TDBLogonOption& option) override;
    void SaveControls(TDBLogonOption& option) override;

private:
    void LoadRecentLogon();
    void ShowSSHControls();

    std::unique_ptr<Ui::PostgresLogonForm> FUi;
    QString FListedForDatabase;
    bool FDatabasesListed = false;
};
