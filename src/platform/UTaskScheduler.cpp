/*
 * Keeps an account's scheduled tasks as crontab lines, each starting a small sh runner in the
 * tasks folder, named from a hash of the task name. Every crontab change goes through Modify,
 * which reads the table, parses it, applies a change, writes it back only when the text changed
 * and nobody else changed it meanwhile, and caches the parsed tasks in FTasks. Save writes the
 * runner before the line that starts it, and Delete removes the line before the files. RunInfo
 * reads the key=value record a runner leaves, and Run starts a runner at once with a cron-like
 * environment.
 */
#include "platform/UTaskScheduler.h"

#include "app/UException.h"
#include "platform/UAppPaths.h"
#include "platform/UCronTab.h"
#include "platform/UShellQuote.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>

namespace {

// How many fresh reads Modify makes, while the crontab keeps changing under it, before it gives
// up.
constexpr int ModifyAttempts = 10;

struct TProcessResult {
    int ExitCode = -1;
    QString Output;
    QString Errors;
};

// Input is sent and standard input closed, so crontab - sees its end; the wait has no time limit.
// A program that cannot start, or that crashes, gives exit code -1, so callers only test for 0.
TProcessResult RunProcess(const QString& program, const QStringList& arguments,
                          const QByteArray& input = {}) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {-1, {}, process.errorString()};
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {code, QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError()).trimmed()};
}

// The first 20 hex digits of the SHA-1 of the UTF-8 name, so slashes, spaces or quotes in a task
// name never reach a file path, and a name always maps to the same three files.
QString FileId(const QString& name) {
    return QString::fromLatin1(
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(20));
}

// Each line is split at its first "=", so "status=0" gives status 0. A line with no "=", or with
// nothing before it, is skipped, a repeated key keeps its last value, and a missing file gives an
// empty map.
QMap<QString, QString> ReadRecord(const QString& fileName) {
    QMap<QString, QString> values;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            values.insert(QString::fromLatin1(line.left(equals)),
                          QString::fromLatin1(line.mid(equals + 1)));
    }
    return values;
}

// The sh lines that remove the task's two crontab lines and its files.
QString SelfRemoval(const QString& markPrefix) {
    // Acts only when the runner got the argument cron, so a start through Run never removes the
    // task. It copies the crontab to a temporary folder, drops each line that begins with the mark
    // together with the line after it, and installs the result. Only when all of this succeeds
    // does it delete the record, the output and the runner itself. $record, $output and $status
    // come from the runner text that this is appended to.
    return QStringLiteral(
               "if [ \"$1\" = cron ]; then\n"
               "    dir=$(mktemp -d) || exit $status\n"
               "    if crontab -l > \"$dir/old\" &&\n"
               "        awk -v mark=%1 'skip { skip = 0; next } index($0, mark) == 1 { skip = 1; "
               "next } { print }' \"$dir/old\" > \"$dir/new\" && crontab \"$dir/new\"; then\n"
               "        rm -f \"$record\" \"$output\" \"$0\"\n"
               "    fi\n"
               "    rm -rf \"$dir\"\n"
               "fi\n")
        .arg(ShellQuote(markPrefix));
}

} // namespace

// FOtherAccount is set only when the account differs from the effective user; it decides whether
// crontab gets -u and whether files are chowned.
TTaskScheduler::TTaskScheduler(QString account, QString tasksFolder)
    : FAccount(account.isEmpty() ? CurrentUserName() : std::move(account)),
      FOtherAccount(FAccount != CurrentUserName()),
      FTasksFolder(tasksFolder.isEmpty() ? AppDataFolder() + QStringLiteral("/tasks")
                                         : std::move(tasksFolder)) {
    // The folder's path goes into crontab lines, where a line end or "%" would break them.
    if (FTasksFolder.contains(QLatin1Char('\n')) || FTasksFolder.contains(QLatin1Char('\r')) ||
        FTasksFolder.contains(QLatin1Char('%')))
        throw TException(
            QStringLiteral("The folder \"%1\" cannot hold scheduled tasks: its name has a line "
                           "end or a \"%\" in it.")
                .arg(FTasksFolder));
}

QString TTaskScheduler::CurrentUserName() {
    const passwd* entry = getpwuid(geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(geteuid());
}

QString TTaskScheduler::ComputerName() {
    return QSysInfo::machineHostName();
}

QStringList TTaskScheduler::CrontabArguments() const {
    return FOtherAccount ? QStringList{QStringLiteral("-u"), FAccount} : QStringList{};
}

// crontab -l exits 1 with "no crontab for" when the account has no table; that counts as an empty
// table. Any other failure raises with crontab's own message.
QString TTaskScheduler::ReadCrontab() const {
    const TProcessResult result =
        RunProcess(QStringLiteral("crontab"), CrontabArguments() << QStringLiteral("-l"));
    if (result.ExitCode == 0)
        return result.Output;
    if (result.ExitCode == 1 && result.Errors.startsWith(QLatin1String("no crontab for")))
        return {};
    throw TException(
        QStringLiteral("Cannot read the crontab of %1: %2").arg(FAccount, result.Errors));
}

void TTaskScheduler::WriteCrontab(const QString& text) const {
    const TProcessResult result = RunProcess(
        QStringLiteral("crontab"), CrontabArguments() << QStringLiteral("-"), text.toUtf8());
    if (result.ExitCode != 0)
        throw TException(
            QStringLiteral("Cannot write the crontab of %1: %2").arg(FAccount, result.Errors));
}

template <class TChange> void TTaskScheduler::Modify(TChange change) {
    for (int attempt = 0; attempt < ModifyAttempts; ++attempt) {
        const QString text = ReadCrontab();
        std::optional<TCronTab> tab;
        try {
            // A table that does not parse raises before change runs, so a crontab in a form this
            // code does not know is never written over.
            tab.emplace(text);
        } catch (const TException& e) {
            throw TException(QStringLiteral("The crontab of %1 is left as it is: it cannot be "
                                            "read as the tasks' crontab (%2).")
                                 .arg(FAccount, e.Message()));
        }
        // change may raise, as Delete's does; that leaves Modify before anything is written.
        change(*tab);
        if (tab->Text() == text) {
            FTasks = tab->Tasks();
            return;
        }
        // A second read just before writing catches an edit that another program made since the
        // first read; the next attempt then makes the change again on the new text.
        if (ReadCrontab() != text)
            continue; // another program changed it meanwhile: start again from its text
        WriteCrontab(tab->Text());
        FTasks = tab->Tasks();
        return;
    }
    throw TException(
        QStringLiteral("The crontab of %1 keeps changing; nothing was changed.").arg(FAccount));
}

void TTaskScheduler::Refresh() {
    Modify([](TCronTab&) {});
}

std::optional<TScheduledTask> TTaskScheduler::Find(const QString& name) const {
    for (const TScheduledTask& task : FTasks)
        if (task.Name == name)
            return task;
    return std::nullopt;
}

void TTaskScheduler::Save(const TScheduledTask& task) {
    if (task.Name.trimmed().isEmpty())
        throw TException(QStringLiteral("Please enter the task name."));
    if (const QString problem = task.Trigger.Problem(); !problem.isEmpty())
        throw TException(problem);
    // The line never points at a file that is not there yet.
    WriteRunner(task);
    Modify([&](TCronTab& tab) { tab.Put(task, Command(task.Name)); });
}

void TTaskScheduler::Delete(const QString& name) {
    // A missing task raises inside the change, so the crontab is not written and the files below
    // are kept.
    Modify([&](TCronTab& tab) {
        if (!tab.Remove(name))
            throw TException(QStringLiteral("There is no task \"%1\".").arg(name));
    });
    // Files go only after the line is gone, so cron never starts a runner that has been deleted.
    RemoveFiles(name);
}

QMap<QString, QString> TTaskScheduler::DeleteTasks(const QStringList& names) {
    // One failure does not stop the rest; each failed name is answered with its message.
    QMap<QString, QString> failures;
    for (const QString& name : names) {
        try {
            Delete(name);
        } catch (const TException& e) {
            failures.insert(name, e.Message());
        }
    }
    return failures;
}

void TTaskScheduler::Run(const QString& name) {
    const std::optional<TScheduledTask> task = Find(name);
    if (!task)
        throw TException(QStringLiteral("There is no task \"%1\".").arg(name));
    // Rewritten first, so the run uses the task as it is now, even if the runner file had been
    // removed.
    WriteRunner(*task);
    QProcess process;
    process.setProcessEnvironment(CronEnvironment());
    if (FOtherAccount) {
        process.setProgram(QStringLiteral("runuser"));
        // For another account the runner runs as that account through runuser, which matches the
        // owner given to its files. The argument cron is not passed, so the runner skips its
        // self-removal part.
        process.setArguments({QStringLiteral("-u"), FAccount, QStringLiteral("--"),
                              QStringLiteral("/bin/sh"), RunnerPath(name)});
    } else {
        process.setProgram(QStringLiteral("/bin/sh"));
        process.setArguments({RunnerPath(name)});
    }
    // The run outlives this object; its outcome is known only from the record, through RunInfo.
    if (!process.startDetached())
        throw TException(QStringLiteral("Cannot run the task \"%1\".").arg(name));
}

QProcessEnvironment TTaskScheduler::CronEnvironment() const {
    // Builds the small environment that cron gives a job instead of passing this process's own;
    // HOME falls back to this process's home when the account has no passwd entry.
    const passwd* entry = getpwnam(FAccount.toLocal8Bit().constData());
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"),
                       entry ? QString::fromLocal8Bit(entry->pw_dir) : QDir::homePath());
    environment.insert(QStringLiteral("LOGNAME"), FAccount);
    environment.insert(QStringLiteral("USER"), FAccount);
    environment.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/sh"));
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    return environment;
}

TTaskRunInfo TTaskScheduler::RunInfo(const TScheduledTask& task) const {
    const QMap<QString, QString> record = ReadRecord(RecordPath(task.Name));
    TTaskRunInfo info;
    bool ok = false;
    const qint64 start = record.value(QStringLiteral("start")).toLongLong(&ok);
    if (ok)
        info.LastRun = QDateTime::fromSecsSinceEpoch(start);
    // A start with no end is a run still going or one that died, told apart by /proc. Example:
    // "start=100, pid=42" with no /proc/42 gives LastRun at second 100 and "Terminated"; with an
    // end and status=3 it gives "Failed (exit status 3)". An unfinished run is reported before
    // "Disabled".
    if (ok && !record.contains(QStringLiteral("end"))) {
        const QString pid = record.value(QStringLiteral("pid"));
        info.Status = !pid.isEmpty() && QFile::exists(QStringLiteral("/proc/") + pid)
                          ? QStringLiteral("Running")
                          : QStringLiteral("Terminated");
    } else if (!task.Enabled) {
        info.Status = QStringLiteral("Disabled");
    } else if (!ok) {
        info.Status = QStringLiteral("Has not run");
    } else {
        const QString status = record.value(QStringLiteral("status"));
        info.Status = status == QLatin1String("0")
                          ? QStringLiteral("Ready")
                          : QStringLiteral("Failed (exit status %1)").arg(status);
    }
    return info;
}

std::optional<QDateTime> TTaskScheduler::NextRunTime(const TScheduledTask& task,
                                                     const QDateTime& now) const {
    return task.Enabled ? task.Trigger.NextRun(now) : std::nullopt;
}

QString TTaskScheduler::RunnerPath(const QString& name) const {
    return FTasksFolder + QLatin1Char('/') + FileId(name) + QStringLiteral(".sh");
}

QString TTaskScheduler::RecordPath(const QString& name) const {
    return FTasksFolder + QLatin1Char('/') + FileId(name) + QStringLiteral(".run");
}

QString TTaskScheduler::OutputPath(const QString& name) const {
    return FTasksFolder + QLatin1Char('/') + FileId(name) + QStringLiteral(".out");
}

// The argument cron tells the runner that cron started it, the only case in which its self-removal
// part runs.
QString TTaskScheduler::Command(const QString& name) const {
    return QStringLiteral("exec /bin/sh ") + ShellQuote(RunnerPath(name)) + QStringLiteral(" cron");
}

QString TTaskScheduler::RunnerText(const TScheduledTask& task) const {
    QString command = ShellQuote(task.Application);
    for (const QString& word : QProcess::splitCommand(task.Parameters))
        command += QLatin1Char(' ') + ShellQuote(word);
    // Joined with &&, so when cd fails the command does not run in the wrong folder and the
    // failing status is recorded.
    if (!task.WorkingDirectory.isEmpty())
        command = QStringLiteral("cd ") + ShellQuote(task.WorkingDirectory) +
                  QStringLiteral(" && ") + command;
    // Each record is written to "$record.new" and moved over "$record", so a reader sees a whole
    // record. The first record has no end, which RunInfo reads as a run in progress. arg fills
    // only %1 and %2, so the "%s" parts stay as written.
    QString text =
        QStringLiteral("#!/bin/sh\n"
                       "# A scheduled task of Rowferry: runs it and records the run. Rewritten "
                       "whenever the task is saved.\n"
                       "record=%1\n"
                       "output=%2\n"
                       "start=$(date +%s)\n"
                       "printf 'start=%s\\npid=%s\\n' \"$start\" $$ > \"$record.new\" && "
                       "mv -f \"$record.new\" \"$record\"\n"
                       "rm -f \"$output\"\n")
            .arg(ShellQuote(RecordPath(task.Name)), ShellQuote(OutputPath(task.Name)));
    // Standard input is /dev/null, so the command never waits for input; $? is kept for the final
    // record and the exit.
    text += command + QStringLiteral(" > \"$output\" 2>&1 < /dev/null\n"
                                     "status=$?\n"
                                     "printf 'start=%s\\npid=%s\\nend=%s\\nstatus=%s\\n' "
                                     "\"$start\" $$ \"$(date +%s)\" $status > \"$record.new\" && "
                                     "mv -f \"$record.new\" \"$record\"\n");
    // Only a one-time task removes itself after its run; a repeating task keeps its line even with
    // DeleteWhenDone set.
    if (task.DeleteWhenDone && task.Trigger.Type == TTriggerType::Once)
        text += SelfRemoval(TScheduledTask::MarkPrefix(task.Name));
    return text + QStringLiteral("exit $status\n");
}

void TTaskScheduler::WriteRunner(const TScheduledTask& task) const {
    if (!QDir().mkpath(FTasksFolder))
        throw TException(QStringLiteral("Cannot create \"%1\"").arg(FTasksFolder));
    QFile::setPermissions(FTasksFolder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    GiveToAccount(FTasksFolder);
    const QString path = RunnerPath(task.Name);
    // QSaveFile writes a temporary file and renames it on commit, so cron never starts a
    // half-written runner. No execute bit is set because the runner is always started through
    // /bin/sh.
    QSaveFile file(path);
    const QByteArray text = RunnerText(task).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw TException(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    GiveToAccount(path);
}

void TTaskScheduler::RemoveFiles(const QString& name) const {
    // The result of each remove is ignored, so a file that was never made is not an error.
    for (const QString& path : {RunnerPath(name), RecordPath(name), OutputPath(name)})
        QFile::remove(path);
}

void TTaskScheduler::GiveToAccount(const QString& path) const {
    if (!FOtherAccount)
        return;
    const passwd* entry = getpwnam(FAccount.toLocal8Bit().constData());
    if (!entry || chown(QFile::encodeName(path).constData(), entry->pw_uid, entry->pw_gid) != 0)
        throw TException(QStringLiteral("Cannot give \"%1\" to %2").arg(path, FAccount));
}
