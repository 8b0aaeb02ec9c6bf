#pragma once

#include "platform/UScheduledTask.h"

#include <QList>
#include <QString>
#include <QStringList>

// The text of a crontab with the tasks marked in it. A task is two lines: its mark and
// its crontab line (commented out while the task is disabled). Every other line stays
// as it was, in its place.
class TCronTab {
public:
    // Raises "line N: <reason>" when a task's mark or line cannot be read.
    explicit TCronTab(const QString& text);

    QString Text() const { return FLines.join(QLatin1Char('\n')); }
    const QList<TScheduledTask>& Tasks() const { return FTasks; }
    const TScheduledTask* Find(const QString& name) const;

    // Replaces the task of that name where it stands, or adds it at the end.
    void Put(const TScheduledTask& task, const QString& command);
    // False when there is no task of that name.
    bool Remove(const QString& name);

    // The task's crontab line: the time, the trigger's guard and the command, "%"
    // escaped as crontab needs it.
    static QString TaskLine(const TScheduledTask& task, const QString& command);

private:
    void Parse();
    qsizetype MarkIndex(const QString& name) const;

    QStringList FLines;
    QList<TScheduledTask> FTasks;
    QList<qsizetype> FMarkLines;
};
