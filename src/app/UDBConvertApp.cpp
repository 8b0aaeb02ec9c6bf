/*
 * Builds and tears down the source and target database factories of a copier whose two database
 * types come from its code name, or from overrides of InitSourceDBType and InitTargetDBType.
 * InitObjects makes each side's database object factory, then a convert object factory bound to
 * that side's connection, and publishes all four in the global stores. DoneObjects clears the
 * stores before it frees anything. The command line, the environment text and the database info
 * all read these factories, and they report only servers that are connected.
 */
#include "app/UDBConvertApp.h"

#include "app/UDBConvertCmdLineProcessor.h"
#include "app/UDBConvertGlobalStore.h"
#include "app/UDBGlobalStore.h"
#include "app/UFileLogAppender.h"
#include "db/UDBConvertObjectFactory.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/URttiUtil.h"
#include "platform/UPgConnection.h"
#include "platform/UStopSignals.h"

namespace {

// The server's full version text when the factory's database is connected, else empty.
QString ConnectedServerVersion(const TDBObjectFactory* factory) {
    // A missing factory and a factory without a live connection both end in empty text, so callers
    // need only test for emptiness.
    const TPgConnection* connection = factory ? factory->GetConnection() : nullptr;
    return connection && connection->IsConnected() ? connection->ServerVersionFull() : QString();
}

QString DBInfo(const TDBObjectFactory* factory) {
    const QString version = ConnectedServerVersion(factory);
    if (version.isEmpty())
        return {};
    return QStringLiteral("DB Type: ") + factory->GetDBTypeText() +
           QStringLiteral("\r\nVersion: ") + version;
}

} // namespace

TDBConvertApp::TDBConvertApp(QString codeName) : FCodeName(std::move(codeName)) {}

TDBConvertApp::~TDBConvertApp() {
    // Releases the factories and clears the global stores while the members still exist.
    TDBConvertApp::DoneObjects();
}

TDBConvertApp& TDBConvertApp::GetInstance() {
    auto* app = dynamic_cast<TDBConvertApp*>(Instance);
    if (!app)
        throw TException(QStringLiteral("TDBConvertApp not create."));
    return *app;
}

std::pair<QString, QString> TDBConvertApp::TypesFromCodeName(const QString& codeName) {
    // The first "To" splits the name: "PGToPG" finds it at 2, so "PG" and the text from 4 on,
    // "PG", each go to GetTypeFromCode. A name without "To" gives two empty types.
    const qsizetype to = codeName.indexOf(QStringLiteral("To"));
    if (to < 0)
        return {};
    return {GetTypeFromCode(codeName.left(to)), GetTypeFromCode(codeName.mid(to + 2))};
}

void TDBConvertApp::InitSourceDBType() {
    FSourceDBType = TypesFromCodeName(FCodeName).first;
}

void TDBConvertApp::InitTargetDBType() {
    FTargetDBType = TypesFromCodeName(FCodeName).second;
}

bool TDBConvertApp::IsSameDB() const {
    return false;
}

void TDBConvertApp::InitObjects() {
    InitSourceDBType();
    InitTargetDBType();
    if (!FSourceDBType.isEmpty())
        FSourceDBFactory = std::make_unique<TDBObjectFactory>(FSourceDBType);
    // A same-database copier shares one factory for both sides, owned through FSourceDBFactory.
    // Otherwise the target gets its own factory, or none when its type is empty.
    if (IsSameDB()) {
        FTargetDBFactory = FSourceDBFactory.get();
    } else if (!FTargetDBType.isEmpty()) {
        FOwnedTargetDBFactory = std::make_unique<TDBObjectFactory>(FTargetDBType);
        FTargetDBFactory = FOwnedTargetDBFactory.get();
    }
    // Both convert factories always exist, even when a side has no database factory and so no
    // connection.
    FSourceConvertFactory = std::make_unique<TDBConvertObjectFactory>();
    FTargetConvertFactory = std::make_unique<TDBConvertObjectFactory>();
    if (FSourceDBFactory)
        FSourceConvertFactory->SetConnection(FSourceDBFactory->GetConnection());
    if (FTargetDBFactory)
        FTargetConvertFactory->SetConnection(FTargetDBFactory->GetConnection());

    TDBGlobalStore::SourceDBObjectFactory = FSourceDBFactory.get();
    TDBGlobalStore::TargetDBObjectFactory = FTargetDBFactory;
    TDBConvertGlobalStore::SourceConvertObjectFactory = FSourceConvertFactory.get();
    TDBConvertGlobalStore::TargetConvertObjectFactory = FTargetConvertFactory.get();
}

void TDBConvertApp::DoneObjects() {
    // The stores are cleared first so no reader keeps a pointer to a factory about to be freed.
    // The borrowed target pointer is dropped before the factories because it may be the source's.
    TDBGlobalStore::SourceDBObjectFactory = nullptr;
    TDBGlobalStore::TargetDBObjectFactory = nullptr;
    TDBConvertGlobalStore::SourceConvertObjectFactory = nullptr;
    TDBConvertGlobalStore::TargetConvertObjectFactory = nullptr;
    FTargetDBFactory = nullptr;
    FSourceDBFactory.reset();
    FOwnedTargetDBFactory.reset();
    FSourceConvertFactory.reset();
    FTargetConvertFactory.reset();
}

TDBLogonOption* TDBConvertApp::GetSourceLogonOption() const {
    return FSourceDBFactory ? FSourceDBFactory->GetLogon()->GetLogonOption() : nullptr;
}

TDBLogonOption* TDBConvertApp::GetTargetLogonOption() const {
    return FTargetDBFactory ? FTargetDBFactory->GetLogon()->GetLogonOption() : nullptr;
}

bool TDBConvertApp::RunCommandLine() {
    // Everything the command line writes to its log file is seen on standard error too.
    SetLogLinesEchoedToStdErr(true);
    TDBConvertCmdLineProcessor processor(Parameters());
    processor.SetSourceDBFactory(FSourceDBFactory.get());
    processor.SetTargetDBFactory(FTargetDBFactory);
    processor.SetSessionObjectFactory(GetSessionObjectFactory());
    CatchStopSignals();
    const bool result = processor.Execute();
    // Replaced below when a stop signal was caught: SIGINT, signal 2, gives 128 + 2 = 130.
    FExitStatus = processor.ExitStatus();
    // As a shell reports a process that a signal ended.
    if (const int signal = StopSignal())
        FExitStatus = 128 + signal;
    return result;
}

QString TDBConvertApp::GetEnvironmentInfo() const {
    QString info = TConvertApp::GetEnvironmentInfo();
    // Only a connected side adds its line, so before logon the base text comes back alone.
    const QString source = ConnectedServerVersion(FSourceDBFactory.get());
    if (!source.isEmpty())
        info += QStringLiteral("\r\nSource DB Version: ") + source;
    const QString target = ConnectedServerVersion(FTargetDBFactory);
    if (!target.isEmpty())
        info += QStringLiteral("\r\nDest DB Version: ") + target;
    return info;
}

QString TDBConvertApp::GetSourceDBInfo() const {
    return DBInfo(FSourceDBFactory.get());
}

QString TDBConvertApp::GetTargetDBInfo() const {
    return DBInfo(FTargetDBFactory);
}
