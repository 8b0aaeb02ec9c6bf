/*
 * Drives a command-line run. Execute sets up the log file appender, calls the overridable
 * DoExecute, and turns any escaping TException or std::exception into an error log entry. Outcomes
 * reported during the run are merged so that the worst one is kept, and ExitStatus answers its
 * enum value. The file also holds the help text and the in-place wiping of password arguments in
 * argv.
 */
#include "app/UCmdLineProcessor.h"

#include "app/UException.h"
#include "app/UFileLogAppender.h"

#include <QByteArray>
#include <cstring>

QString CmdLineUsage() {
    return QStringLiteral(
        "Usage: rowferry                      open the window\n"
        "       rowferry name=value ...       run from the command line\n"
        "       rowferry --help | --version\n"
        "\n"
        "Parameters:\n"
        "  session=FILE      run a session file (.uld, .ulq, .ula, .uls); its SourceDB and\n"
        "                    TargetDB sections give the logons when no logon parameter is given\n"
        "  workspace=FILE    run every session file listed in FILE, one path a line\n"
        "  logfile=FILE      append the run's log to FILE (also written to standard error)\n"
        "  source_sql=FILE   run an SQL script on the source database\n"
        "  dest_sql=FILE     run an SQL script on the target database\n"
        "  sql=FILE          run an SQL script on the source database, else the target\n"
        "\n"
        "Logon parameters (the same for source and target):\n"
        "  postgres_server=HOST  postgres_port=PORT  postgres_database=NAME\n"
        "  postgres_username=USER  postgres_password=PASSWORD  postgres_unicode=1|0\n"
        "  postgres_sslmode=disable|allow|prefer|require|verify-ca|verify-full\n"
        "For one side only, source_... and target_... (source_database=NAME,\n"
        "target_server=HOST, ...) come before the shared ones. What is left empty\n"
        "comes from PGHOST, PGPORT, PGUSER, PGPASSWORD, ~/.pgpass, PGDATABASE,\n"
        "PGSSLMODE, PGSERVICE and libpq's defaults, as for psql.\n"
        "\n"
        "Exit status: 0 everything succeeded, 1 something failed,\n"
        "             2 everything ran but some rows were not converted.\n");
}

// argv[0] is skipped. Every argument whose lower-cased name before the first "=" ends in
// "password" (postgres_password, for one) has each value byte replaced by 'x' in place, which
// keeps its length. Arguments without "=" are left alone.
void WipePasswordArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        char* equals = std::strchr(argv[i], '=');
        if (!equals || !QByteArray(argv[i], equals - argv[i]).toLower().endsWith("password"))
            continue;
        for (char* c = equals + 1; *c; ++c)
            *c = 'x';
    }
}

TCmdLineProcessor::TCmdLineProcessor(QStringList parameters)
    : FParameters(std::move(parameters)), FLog(&TLog::GetLogger(QStringLiteral("cmdline"))) {}

TCmdLineProcessor::~TCmdLineProcessor() = default;

QString TCmdLineProcessor::GetParamValue(const QString& name) const {
    for (const QString& entry : FParameters) {
        // Only the first "=" splits the entry, so "a=b=c" gives the value "b=c".
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals >= 0 && entry.left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return entry.mid(equals + 1);
    }
    return {};
}

void TCmdLineProcessor::NoteOutcome(TRunOutcome outcome) {
    // Failed is worst, then a partial conversion, then success.
    auto severity = [](TRunOutcome value) {
        switch (value) {
        case TRunOutcome::Failed:
            return 2;
        case TRunOutcome::PartlyConverted:
            return 1;
        case TRunOutcome::Succeeded:
            break;
        }
        return 0;
    };
    if (severity(outcome) > severity(FOutcome))
        FOutcome = outcome;
}

void TCmdLineProcessor::LogError(const QString& message) {
    NoteOutcome(TRunOutcome::Failed);
    FLog->Error(message);
}

bool TCmdLineProcessor::Init() {
    if (FParameters.isEmpty())
        return false;
    // An absent logfile parameter gives an empty name, which is still passed to the appender.
    FLogFileName = GetTrimmedParamValue(QStringLiteral("logfile"));
    FLogFileAppender = std::make_unique<TFileLogAppender>(FLogFileName, LOG_INFO);
    FLog->AddAppender(FLogFileAppender.get());
    return true;
}

bool TCmdLineProcessor::Execute() {
    if (!Init())
        return false;
    try {
        const bool result = DoExecute();
        // A false answer from DoExecute marks the run as failed even when nothing was logged.
        if (!result)
            NoteOutcome(TRunOutcome::Failed);
        return result;
    } catch (const TException& e) {
        LogError(e.Message());
    } catch (const std::exception& e) {
        LogError(QString::fromUtf8(e.what()));
    }
    return false;
}

bool TCmdLineProcessor::DoExecute() {
    return false;
}
