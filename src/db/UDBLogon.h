#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class TDBLogonOption;
class TPgConnection;
class TSSHConnection;

// The owner of one database connection (source or target): its logon option, the
// connection and the SSH tunnel. It logs on from an INI section (batch and
// command-line runs), from command-line parameters, or, for the logon form, from
// the option as it stands. Failures raise TException; no password reaches a message.
class TDBLogon {
public:
    // Makes the logon option of the type ("Postgres") through the class registry.
    explicit TDBLogon(QString dbType);
    ~TDBLogon();
    TDBLogon(const TDBLogon&) = delete;
    TDBLogon& operator=(const TDBLogon&) = delete;

    const QString& GetDBType() const { return FDBType; }
    TDBLogonOption* GetLogonOption() const { return FOption.get(); }
    TPgConnection* GetConnection() const { return FConnection.get(); }
    TSSHConnection* GetSSHConnection() const { return FTunnel.get(); }

    // Answer whether the connection is open afterwards. Failures read
    // "Can not via ini login database <db>. " (". At SSH connect: " for the tunnel)
    // or "Can not via cmd login database <db>. " and the cause.
    bool LogonFromIni(const QString& fileName, const QString& section);
    // side: "source" or "target", whose own parameters come first (see TLogonOption).
    bool LogonFromCmdLine(const QStringList& params, const QString& side = {});
    // The logon form's connect: the option into the connection, the tunnel when
    // asked for, then the connection; the cause is raised as it stands.
    void Connect();
    // The same, to another database of the server (to list its databases).
    void ConnectTo(const QString& database);

    // Whether the connection answers the dialect's test statement; reopens it when
    // not. The reason of a failed reopen goes to error (and the log), never raised.
    bool CheckConnection(QString* error = nullptr);
    QString GetLogonName() const;
    // Closes the connection, then the tunnel.
    void Disconnect();
    bool IsConnected() const;
    // Only servers that switch databases on one connection do anything here.
    void ChangeDatabase(const QString&) {}

private:
    void OpenTunnel();
    bool AfterConnect();

    QString FDBType;
    std::unique_ptr<TSSHConnection> FTunnel;
    std::unique_ptr<TDBLogonOption> FOption;
    // Declared last so that it closes before the tunnel it may run through.
    std::unique_ptr<TPgConnection> FConnection;
};
