#pragma once

#include "platform/UScheduledTask.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <optional>

// What the last run of a task left behind.
struct TTaskRunInfo {
    std::optional<QDateTime> LastRun; // when it started
    // "Has not run", "Running", "Ready", "Failed (exit status N)", "Terminated" (ended
    // without saying how), "Disabled".
    QString Status;
};

// The tasks of one account's crontab. Each task's crontab line starts a small sh file
// in the tasks folder, which records when the run started and ended and how it ended.
// Every change reads the crontab, changes it and writes it back; when another program
// changed it in between, the change is made again on its new text.
class TTaskScheduler {
public:
    // The current user's crontab when account is empty; another's through crontab -u
    // (which needs root; the task files then belong to that account). The tasks folder
    // is $XDG_DATA_HOME/Rowferry/tasks unless given.
    explicit TTaskScheduler(QString account = {}, QString tasksFolder = {});

    const QString& Account() const { return FAccount; }
    const QString& TasksFolder() const { return FTasksFolder; }
    static QString CurrentUserName();
    static QString ComputerName();

    // Reads the tasks; raises when the crontab cannot be read or parsed.
    void Refresh();
    // As of the last Refresh or change.
    const QList<TScheduledTask>& Tasks() const { return FTasks; }
    std::optional<TScheduledTask> Find(const QString& name) const;

    // Adds the task, or replaces the one of that name.
    void Save(const TScheduledTask& task);
    // Raises when there is no task of that name.
    void Delete(const QString& name);
    // Deletes each; answers the names that failed with their messages.
    QMap<QString, QString> DeleteTasks(const QStringList& names);
    // Starts the task's command now, detached, recording its run, with the environment
    // cron gives it.
    void Run(const QString& name);

    TTaskRunInfo RunInfo(const TScheduledTask& task) const;
    std::optional<QDateTime> NextRunTime(const TScheduledTask& task,
                                         const QDateTime& now = QDateTime::currentDateTime()) const;

    // The task's files: the sh file cron starts, the run record, the last run's output.
    QString RunnerPath(const QString& name) const;
    QString RecordPath(const QString& name) const;
    QString OutputPath(const QString& name) const;
    // The command of the task's crontab line.
    QString Command(const QString& name) const;
    // The text of the task's sh file.
    QString RunnerText(const TScheduledTask& task) const;

private:
    QString ReadCrontab() const;
    void WriteCrontab(const QString& text) const;
    // Reads, lets change change the crontab, writes it back when it changed.
    template <class TChange> void Modify(TChange change);
    void WriteRunner(const TScheduledTask& task) const;
    void RemoveFiles(const QString& name) const;
    void GiveToAccount(const QString& path) const;
    QStringList CrontabArguments() const;
    QProcessEnvironment CronEnvironment() const;

    QString FAccount;
    bool FOtherAccount = false;
    QString FTasksFolder;
    QList<TScheduledTask> FTasks;
};
