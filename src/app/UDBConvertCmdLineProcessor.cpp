/*
 * Drives a command-line run of the copier. It checks the parameter names and the named files, and
 * logs on to the source and target databases from logon parameters or from a session file's
 * "SourceDB"/"TargetDB" sections. It then runs a workspace, a single session or one SQL script. A
 * workspace points FSessionFileName at each listed session in turn, and LogonForSession logs on
 * again only when that session's logon origin differs from the one the open connections came from,
 * kept in FLogonFile. Each session runs through TConvertSessionCmdHandler, and its outcome is
 * noted.
 */
#include "app/UDBConvertCmdLineProcessor.h"

#include "app/UCmdLineFileCheck.h"
#include "app/UConfigSettings.h"
#include "app/UDBGlobalStore.h"
#include "app/UException.h"
#include "app/ULogger.h"
#include "app/UMyIniFile.h"
#include "db/UDBLogon.h"
#include "db/UDBLogonOption.h"
#include "db/UDBObjectFactory.h"
#include "db/UUniSqlExecutor.h"
#include "platform/UPgConnection.h"
#include "engine/ULogConvertOutputer.h"
#include "platform/UPgConnection.h"
#include "platform/UStopSignals.h"
#include "session/UConvertSession.h"
#include "session/UConvertSessionExecutor.h"
#include "session/UConvertSessionObjectFactory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <future>
#include <utility>

namespace {

const QString SourceSection = QStringLiteral("SourceDB");
const QString TargetSection = QStringLiteral("TargetDB");
// The side names as logon parameters prefix them, "source_..." and "target_...".
const QString SourceSide = QStringLiteral("source");
const QString TargetSide = QStringLiteral("target");

// A text file as text: UTF-8 unless it starts with a byte-order mark.
QString ReadTextFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw TException(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    }
    const QByteArray data = file.readAll();
    const auto encoding = QStringConverter::encodingForData(data);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    return decoder(data);
}

// The lines of a text file, each without its line end; a last line end adds no line.
QStringList ReadLines(const QString& fileName) {
    QString text = ReadTextFile(fileName);
    // CRLF line ends are made plain first, so "a\r\nb\r\n" gives "a" and "b", and an empty file
    // gives no lines rather than one empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('\n'));
}

// No statement of a run waits for a lock for ever, reading the structures included.
void LimitLockWaits() {
    // Each connected side gets the server's lock_timeout from the configured seconds, so 30
    // becomes "30s". Passing false as is_local keeps the setting for the whole connection, not
    // only the current transaction.
    for (const TDBObjectFactory* factory :
         {TDBGlobalStore::SourceDBObjectFactory, TDBGlobalStore::TargetDBObjectFactory}) {
        TPgConnection* connection = factory ? factory->GetConnection() : nullptr;
        if (connection && connection->IsConnected())
            connection->Exec(QStringLiteral("select set_config('lock_timeout', $1, false)"),
                             {QString::number(TConfigSettings::LockTimeout()) + QLatin1Char('s')});
    }
}

} // namespace

bool TDBConvertCmdLineProcessor::DoExecute() {
    FSessionFileName = GetTrimmedParamValue(QStringLiteral("session"));
    FWorkspaceFileName = GetTrimmedParamValue(QStringLiteral("workspace"));
    // A failed check has already been logged, so only false is returned.
    if (!CheckBeforeLogon())
        return false;
    // A workspace whose sessions carry their own logons needs none to begin with.
    const bool eachOnItsOwn = !FWorkspaceFileName.isEmpty() && !HasLogonParams() &&
                              !SessionHasSection(SourceSection) &&
                              !SessionHasSection(TargetSection);
    if (!eachOnItsOwn) {
        if (!LogonDBs())
            return false;
        // One logon serves from the start. Its origin, the session file or empty for the logon
        // parameters, becomes both the first and the current origin that LogonForSession compares
        // against.
        FFirstLogonFile = FLogonFile = FSessionFileName;
        FLoggedOn = true;
    }
    // All three are read, but only the first non-empty one in the order source_sql, dest_sql, sql
    // is run, and only when neither a workspace nor a session was given.
    const QString sourceSql = GetTrimmedParamValue(QStringLiteral("source_sql"));
    const QString destSql = GetTrimmedParamValue(QStringLiteral("dest_sql"));
    const QString sql = GetTrimmedParamValue(QStringLiteral("sql"));
    if (!FWorkspaceFileName.isEmpty()) {
        RunWorkspace();
    } else if (!FSessionFileName.isEmpty()) {
        RunSession();
    } else if (!sourceSql.isEmpty() || !destSql.isEmpty() || !sql.isEmpty()) {
        if (!sourceSql.isEmpty()) {
            FSqlFileName = sourceSql;
            FSqlTarget = QStringLiteral("source");
        } else if (!destSql.isEmpty()) {
            FSqlFileName = destSql;
            FSqlTarget = QStringLiteral("dest");
        } else {
            FSqlFileName = sql;
            FSqlTarget = QStringLiteral("check");
        }
        ExecuteSqlFile();
    }
    // True means the checks and the logon passed; how the runs went is logged and noted per
    // session, not returned.
    return true;
}

// A typo in a parameter name, or a file that cannot serve, is reported as what it
// is before any logon is tried.
bool TDBConvertCmdLineProcessor::CheckBeforeLogon() {
    try {
        CheckParameterNames();
        if (!FWorkspaceFileName.isEmpty())
            CheckTextFile(FWorkspaceFileName, QStringLiteral("workspace file"));
        if (!FSessionFileName.isEmpty()) {
            CheckTextFile(FSessionFileName, QStringLiteral("session file"));
            CheckSessionNumbers(FSessionFileName);
        }
    } catch (const TException& e) {
        LogError(e.Message());
        return false;
    }
    return true;
}

void TDBConvertCmdLineProcessor::CheckParameterNames() const {
    QStringList known{QStringLiteral("logfile"),    QStringLiteral("session"),
                      QStringLiteral("workspace"),  QStringLiteral("source_sql"),
                      QStringLiteral("dest_sql"),   QStringLiteral("sql")};
    // Each side's logon options add their own command-line keys, so the accepted set depends on
    // which factories exist.
    for (const TDBObjectFactory* factory : {FSourceDBFactory, FTargetDBFactory})
        if (factory)
            known << factory->GetLogon()->GetLogonOption()->GetCmdLineKeys();
    for (const QString& entry : Parameters()) {
        // An entry without "=" has no name, so it is never one that is read.
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? entry : entry.left(equals);
        // Names are matched lower-cased: "Session=a.ini" passes, while "sql" with no "=" is
        // refused even though the name is known.
        if (equals < 0 || !known.contains(name.toLower()))
            throw TException(QStringLiteral("Unknown parameter \"%1\" (rowferry --help lists "
                                            "them; a value goes after \"=\").")
                                 .arg(name));
    }
}

bool TDBConvertCmdLineProcessor::HasLogonParams() const {
    return HasLogonParams(SourceSide) || HasLogonParams(TargetSide);
}

bool TDBConvertCmdLineProcessor::HasLogonParams(const QString& side) const {
    // For "source": "target_server=h" is skipped, while "source_database=d" and the shared
    // "server=h" both count. An entry without "=" yields an empty name and never counts.
    const QString otherSide = side == SourceSide ? TargetSide : SourceSide;
    for (const QString& entry : Parameters()) {
        // An entry without "=" has no name.
        const QString name =
            entry.left(std::max<qsizetype>(entry.indexOf(QLatin1Char('=')), 0)).toLower();
        if (name.startsWith(otherSide + QLatin1Char('_')))
            continue;
        if (name.contains(QStringLiteral("database")) || name.contains(QStringLiteral("server")))
            return true;
    }
    return false;
}

bool TDBConvertCmdLineProcessor::SessionHasSection(const QString& section) const {
    if (FSessionFileName.isEmpty())
        return false;
    // The session file is opened and read again on each call.
    return TMyIniFile(FSessionFileName).SectionExists(section);
}

bool TDBConvertCmdLineProcessor::LogonDBs() {
    // Without either factory there is nothing to log on to, and that counts as success.
    if (!FSourceDBFactory && !FTargetDBFactory)
        return true;
    const bool sourceFromParams = HasLogonParams(SourceSide);
    const bool targetFromParams = HasLogonParams(TargetSide);
    // Both sides may come from the session file at the same time only when neither side takes
    // logon parameters.
    if (!sourceFromParams && !targetFromParams && LogsOnBothAtOnce())
        return LogonBothFromIni();
    try {
        if (FSourceDBFactory && !LogonSource(sourceFromParams))
            return false;
        // One factory shared by both sides needs only one logon.
        if (FTargetDBFactory == FSourceDBFactory)
            return true;
        return !FTargetDBFactory || LogonTarget(targetFromParams);
    } catch (const TException& e) {
        LogError(e.Message());
        return false;
    }
}

// Two logons from the session file without a tunnel can run at the same time.
bool TDBConvertCmdLineProcessor::LogsOnBothAtOnce() const {
    // Both factories must exist and differ, and the session file must hold both sections. A
    // "UseSSH" of true on either side, read with false as the default, makes the logons run one
    // after the other.
    if (!FSourceDBFactory || !FTargetDBFactory || FSourceDBFactory == FTargetDBFactory ||
        !SessionHasSection(SourceSection) || !SessionHasSection(TargetSection))
        return false;
    const TMyIniFile ini(FSessionFileName);
    return !ini.ReadBool(SourceSection, QStringLiteral("UseSSH"), false) &&
           !ini.ReadBool(TargetSection, QStringLiteral("UseSSH"), false);
}

// The target logs on beside the source, which saves the copy a connection's wait;
// what the run reports is as if one came after the other: a failing source is all
// it tells.
bool TDBConvertCmdLineProcessor::LogonBothFromIni() {
    TConfigSettings::Load(); // read by both logons, so loaded before they start
    // The target's logon starts at once on its own thread, while the source logs on on this one.
    auto target = std::async(std::launch::async, [this] {
        return LogonFromIni(*FTargetDBFactory, TargetSection);
    });
    bool source = false;
    try {
        source = LogonFromIni(*FSourceDBFactory, SourceSection);
    } catch (const TException& e) {
        // On a source failure the target is waited for, but its result and any exception it raised
        // are dropped, so only the source's failure is reported.
        target.wait();
        LogError(e.Message());
        return false;
    }
    if (!source) {
        target.wait();
        return false;
    }
    try {
        // get rethrows whatever the target's logon raised, and it is logged like a source failure.
        return target.get();
    } catch (const TException& e) {
        LogError(e.Message());
        return false;
    }
}

bool TDBConvertCmdLineProcessor::LogonSource(bool fromParams) {
    if (fromParams)
        return LogonFromCmdLine(*FSourceDBFactory, SourceSide);
    if (SessionHasSection(SourceSection))
        return LogonFromIni(*FSourceDBFactory, SourceSection);
    // With a shared factory, a session file with only a "TargetDB" section still serves the source
    // logon.
    if (FTargetDBFactory == FSourceDBFactory && SessionHasSection(TargetSection))
        return LogonFromIni(*FSourceDBFactory, TargetSection);
    LogError(QStringLiteral("Can not logon Source DB, no cmd params, no ini values."));
    return false;
}

bool TDBConvertCmdLineProcessor::LogonTarget(bool fromParams) {
    if (fromParams)
        return LogonFromCmdLine(*FTargetDBFactory, TargetSide);
    if (SessionHasSection(TargetSection))
        return LogonFromIni(*FTargetDBFactory, TargetSection);
    LogError(QStringLiteral("Can not logon Target DB, no cmd params, no ini values."));
    return false;
}

bool TDBConvertCmdLineProcessor::LogonFromCmdLine(TDBObjectFactory& factory,
                                                  const QString& side) {
    return factory.GetLogon()->LogonFromCmdLine(Parameters(), side);
}

bool TDBConvertCmdLineProcessor::LogonFromIni(TDBObjectFactory& factory, const QString& section) {
    return factory.GetLogon()->LogonFromIni(FSessionFileName, section);
}

// A session runs on its own "SourceDB"/"TargetDB" logons when it has them, else on the
// connections opened first; logon parameters serve every session.
bool TDBConvertCmdLineProcessor::LogonForSession() {
    // Logon parameters were used once for all sessions, so nothing is redone.
    if (HasLogonParams() || (!FSourceDBFactory && !FTargetDBFactory))
        return true;
    const bool own = SessionHasSection(SourceSection) || SessionHasSection(TargetSection);
    // A session without its own sections falls back to the file the first logon came from.
    const QString origin = own ? FSessionFileName : FFirstLogonFile;
    // Connections already opened from the same origin are reused. After a failed logon FLoggedOn
    // is false, so the same origin is tried again.
    if (FLoggedOn && origin == FLogonFile)
        return true;
    // LogonDBs reads FSessionFileName, so it is pointed at the origin for the logon and restored
    // afterwards.
    const QString session = std::exchange(FSessionFileName, origin);
    FLoggedOn = LogonDBs();
    FSessionFileName = session;
    FLogonFile = origin;
    return FLoggedOn;
}

void TDBConvertCmdLineProcessor::LogConnections() const {
    const auto describe = [](const TDBObjectFactory* factory) {
        const TPgConnection* connection = factory ? factory->GetConnection() : nullptr;
        if (!connection)
            return QString();
        return connection->Address();
    };
    if (FSourceDBFactory)
        Log().Info(QStringLiteral("Source DB: ") + describe(FSourceDBFactory));
    if (FTargetDBFactory)
        Log().Info(QStringLiteral("Target DB: ") + describe(FTargetDBFactory));
}

void TDBConvertCmdLineProcessor::RunWorkspace() {
    if (!QFile::exists(FWorkspaceFileName)) {
        LogError(QStringLiteral("workspace file: ") + FWorkspaceFileName +
                 QStringLiteral(" not exists."));
        return;
    }
    Log().Info(FWorkspaceFileName);
    // Relative lines are resolved against this folder: for /w/ws.txt the line "../s/a.ini" becomes
    // /s/a.ini after cleanPath.
    const QDir folder = QFileInfo(FWorkspaceFileName).absoluteDir();
    for (const QString& line : ReadLines(FWorkspaceFileName)) {
        // A stop signal ends the workspace before the next session starts; a session already
        // running is stopped through its own hook.
        if (StopSignal())
            break;
        // Blank lines and "#" comments are for the reader.
        const QString path = line.trimmed();
        if (path.isEmpty() || path.startsWith(QLatin1Char('#')))
            continue;
        // A relative path is the workspace's own folder's, wherever the run starts.
        FSessionFileName = QDir::cleanPath(folder.absoluteFilePath(path));
        RunSession();
    }
}

void TDBConvertCmdLineProcessor::RunSession() {
    // Each failure that concerns only this file is logged and returns, so a workspace goes on with
    // its next line.
    if (FSessionFileName.isEmpty() || !QFile::exists(FSessionFileName)) {
        LogError(QStringLiteral("session file: ") + FSessionFileName +
                 QStringLiteral(" not exists."));
        return;
    }
    Log().Info(FSessionFileName);
    try {
        // Checked again because sessions listed in a workspace were not checked before logon.
        CheckTextFile(FSessionFileName, QStringLiteral("session file"));
    } catch (const TException& e) {
        LogError(e.Message());
        return;
    }
    // A missing factory affects every session, so it raises instead of being logged.
    if (!SessionObjectFactory())
        throw TException(
            QStringLiteral("There is no session object factory to run sessions with."));
    if (!SessionObjectFactory()->IsSessionFile(FSessionFileName)) {
        LogError(QStringLiteral("invalid session file: ") + FSessionFileName);
        return;
    }
    if (!LogonForSession())
        return;
    LogConnections();
    // The handler raises if the session cannot be loaded, and that is not caught here.
    NoteOutcome(
        TConvertSessionCmdHandler(SessionObjectFactory()).Run(FSessionFileName, LogFileName()));
}

void TDBConvertCmdLineProcessor::ExecuteSqlFile() {
    TDBObjectFactory* factory = nullptr;
    // "check" runs on the source when there is one, else on the target.
    if (FSqlTarget == QStringLiteral("source"))
        factory = FSourceDBFactory;
    else if (FSqlTarget == QStringLiteral("dest"))
        factory = FTargetDBFactory;
    else
        factory = FSourceDBFactory ? FSourceDBFactory : FTargetDBFactory;
    // A side whose type was empty has no factory, so a script meant for it cannot run.
    if (!factory) {
        LogError(QStringLiteral(
            "can not execute sql file, check your parameter sql/source_sql/dest_sql."));
        return;
    }
    Log().Info(QStringLiteral("start execute sql."));
    // A failure to read or to run the script is logged, so the closing line is always written.
    try {
        const QString script = ReadTextFile(FSqlFileName);
        Log().Info(script);
        RunSqlScript(*factory, script);
    } catch (const TException& e) {
        LogError(QStringLiteral("exception: ") + e.Message());
    }
    Log().Info(QStringLiteral("end execute sql."));
}

void TDBConvertCmdLineProcessor::RunSqlScript(TDBObjectFactory& factory, const QString& script) {
    TUniSqlExecutor executor;
    // The script runs on the factory's own connection, the one the logon opened.
    executor.SetConnection(factory.GetConnection());
    executor.Execute(script);
}

TRunOutcome TConvertSessionCmdHandler::Run(const QString& sessionFile, const QString& logFileName) {
    // Lock waits are limited on every connected side before the session is loaded.
    LimitLockWaits();
    const std::unique_ptr<TConvertSession> session =
        FSessionObjectFactory->LoadSession(sessionFile);
    const std::unique_ptr<TLogConvertOutputer> outputer =
        FSessionObjectFactory->NewCmdOutputer(sessionFile, logFileName);
    // Freed in reverse: the executor, bound to the outputer, before the session.
    const std::unique_ptr<TConvertSessionExecutor> executor =
        FSessionObjectFactory->NewExecutor(sessionFile);
    executor->SetSession(session.get());
    executor->SetOutputer(outputer.get());
    // SIGINT and SIGTERM stop the run as the Stop button does.
    bool stopping = false;
    // The flag makes Stop run only once, at the first record after the signal.
    executor->SetAfterRecordHook([&] {
        if (!stopping && StopSignal()) {
            stopping = true;
            executor->Stop();
        }
    });
    executor->Execute();
    // A signal after the last record had nothing left to stop: the exit status tells of
    // the signal, the log that the session ran to its end.
    if (!stopping && StopSignal())
        TLog::GetLogger(QStringLiteral("cmdline"))
            .Info(QStringLiteral("The stop signal came after the last record: the session ran "
                                 "to its end, and what it wrote stays."));
    TRunOutcome outcome = TRunOutcome::Succeeded;
    // Checked in this order: a failed run or a counted failed item gives Failed; otherwise any
    // entry in FailedItems gives PartlyConverted, and none gives Succeeded.
    if (executor->RunFailed() || executor->FailedItemCount() > 0)
        outcome = TRunOutcome::Failed;
    else if (!executor->FailedItems().isEmpty())
        outcome = TRunOutcome::PartlyConverted;
    return outcome;
}
