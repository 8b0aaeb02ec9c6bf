/*
 * Brings the logon option, the connection and the tunnel together. Before each open, the option's
 * values go into the connection and tunnel settings. Then the tunnel comes up when UseSSH is set,
 * and the connection is pointed at the tunnel's local end; otherwise any tunnel left open is
 * closed. After a successful open, the option's AfterConnect hook runs. ApplyToConnections must
 * come before OpenTunnel, because OpenTunnel reads the host and port the option just set.
 */
#include "db/UDBLogon.h"

#include "app/UException.h"
#include "app/ULogger.h"
#include "db/UDBHelper.h"
#include "db/UDBLogonOption.h"
#include "db/UDBObjectFactory.h"
#include "db/USSHConnection.h"
#include "platform/UPgConnection.h"

// FDBType is declared before FOption and FConnection, so it is already set when both are made from
// it.
TDBLogon::TDBLogon(QString dbType)
    : FDBType(std::move(dbType)), FTunnel(std::make_unique<TSSHConnection>()),
      FOption(TDBObjectFactory::NewLogonOption(FDBType)),
      FConnection(TDBObjectFactory::NewConnection(FDBType)) {
    FOption->PrepareConnection(*FConnection);
}

TDBLogon::~TDBLogon() = default;

void TDBLogon::OpenTunnel() {
    TPgConnectParams params = FConnection->Params();
    // Without a port the server's own default is where the tunnel leads.
    FTunnel->SetDestinationPort(params.Port > 0 ? params.Port : 5432);
    FTunnel->Connect();
    params.Host = QStringLiteral("127.0.0.1");
    params.Port = FTunnel->LocalPort();
    FConnection->SetParams(params);
}

bool TDBLogon::AfterConnect() {
    // The state is read before the option's hook runs, so the answer reflects the open itself.
    const bool connected = FConnection->IsConnected();
    FOption->AfterConnect(*FConnection);
    return connected;
}

bool TDBLogon::LogonFromIni(const QString& fileName, const QString& section) {
    FOption->LoadFromIni(fileName, section);
    FOption->ApplyToConnections(*FConnection, FTunnel->Options());
    // Built after ApplyToConnections so the message names the database from the INI section.
    const QString prefix =
        QStringLiteral("Can not via ini login database ") + FConnection->Params().Database;
    if (FOption->UseSSH) {
        try {
            OpenTunnel();
        } catch (const TException& e) {
            // A tunnel failure carries no SQL state, while an open failure keeps the SQL state of
            // its cause.
            throw TException(prefix + QStringLiteral(". At SSH connect: ") + e.Message());
        }
    } else {
        FTunnel->Disconnect();
    }
    try {
        FConnection->Open();
    } catch (const TException& e) {
        throw TException(prefix + QStringLiteral(". ") + e.Message(), e.SqlState());
    }
    return AfterConnect();
}

bool TDBLogon::LogonFromCmdLine(const QStringList& params, const QString& side) {
    // The side must be set before LoadFromCmdLine, because it decides which parameters are read
    // first.
    FOption->CmdLineSide = side;
    FOption->LoadFromCmdLine(params);
    FOption->ApplyToConnections(*FConnection, FTunnel->Options());
    // Parameters name no tunnel: a tunnel left from an earlier logon goes.
    FTunnel->Disconnect();
    try {
        FConnection->Open();
    } catch (const TException& e) {
        throw TException(QStringLiteral("Can not via cmd login database ") +
                             FConnection->Params().Database + QStringLiteral(". ") + e.Message(),
                         e.SqlState());
    }
    return AfterConnect();
}

void TDBLogon::Connect() {
    ConnectTo(QString());
}

void TDBLogon::ConnectTo(const QString& database) {
    FOption->ApplyToConnections(*FConnection, FTunnel->Options());
    // ApplyToConnections has just reset the database to the option's, so an override has to come
    // after it; an empty name keeps the option's database.
    if (!database.isEmpty()) {
        TPgConnectParams params = FConnection->Params();
        params.Database = database;
        FConnection->SetParams(params);
    }
    if (FOption->UseSSH)
        OpenTunnel();
    else
        FTunnel->Disconnect();
    FConnection->Open();
}

bool TDBLogon::CheckConnection(QString* error) {
    // A helper is made on each call only for its test statement; where it is empty, IsConnected
    // alone decides.
    const QString testSql = TDBObjectFactory::NewDBHelper(FDBType)->GetTestSql();
    bool alive = FConnection->IsConnected();
    if (alive && !testSql.isEmpty()) {
        try {
            FConnection->Exec(testSql);
        } catch (const TException&) {
            alive = false;
        }
    }
    if (alive)
        return true;
    try {
        // A tunnel that went down comes back with the connection.
        if (FOption->UseSSH && !FTunnel->IsTunnelConnected())
            Connect();
        else
            FConnection->Open();
    } catch (const TException& e) {
        TLog::GetLogger().Error(e.Message());
        if (error)
            *error = e.Message();
    }
    // Whether or not the reopen threw, the answer is the connection's state now.
    return FConnection->IsConnected();
}

QString TDBLogon::GetLogonName() const {
    return FOption->GetLogonName(*FConnection);
}

void TDBLogon::Disconnect() {
    // The connection is closed first because it may run through the tunnel.
    FConnection->Close();
    FTunnel->Disconnect();
}

bool TDBLogon::IsConnected() const {
    return FConnection->IsConnected();
}
