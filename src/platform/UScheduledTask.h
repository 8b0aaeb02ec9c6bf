#pragma once

#include "platform/UScheduleTrigger.h"

#include <QString>
#include <optional>

// A task of the scheduler: what it starts and when. Cron keeps the when; the rest goes
// beside it, into the task's mark in the crontab.
struct TScheduledTask {
    QString Name; // unique among the tasks, the task's key
    QString Application;
    QString Parameters; // split into words as a command line is, quotes followed
    QString WorkingDirectory;
    QString Comment;
    QString Creator;
    TScheduleTrigger Trigger;
    bool Enabled = true;
    bool DeleteWhenDone = false; // a one-time task removes itself after its run

    bool operator==(const TScheduledTask&) const = default;

    // "# rowferry-task name=...;application=...": every value percent-encoded, the
    // name first. Enabled is not in it: a disabled task's line is commented out.
    QString Mark() const;
    // The task of a mark; nullopt when the line is no mark; raises the reason when it is
    // one that cannot be read.
    static std::optional<TScheduledTask> FromMark(const QString& line);
    // What every mark of the task of that name begins with.
    static QString MarkPrefix(const QString& name);
};
