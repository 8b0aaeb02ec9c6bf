#pragma once

#include <QString>

// The local account that scripts/crond.sh made for the schedule tests, and its crontab,
// read and written with crontab -u. Fails the test when the account is not configured.
class TTestCronAccount {
public:
    TTestCronAccount();
    // Removes the account's crontab.
    ~TTestCronAccount();
    TTestCronAccount(const TTestCronAccount&) = delete;
    TTestCronAccount& operator=(const TTestCronAccount&) = delete;

    const QString& Name() const { return FName; }
    QString Crontab() const;
    void SetCrontab(const QString& text) const;
    // Gives the file or folder to the account.
    void Give(const QString& path) const;
    // Runs the program as the account and waits for it; answers its exit status.
    int RunAs(const QString& program, const QStringList& arguments) const;

private:
    QString FName;
};
