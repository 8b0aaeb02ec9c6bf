/*
 * Writes a scheduled task as the one-line crontab comment that carries what cron's time fields do
 * not, and reads that line back. Mark joins key=value fields with ';' and percent-encodes every
 * text value, so a ';' or '=' inside a value cannot split a field. The trigger goes in through its
 * own text form. FromMark reverses this and rejects a mark that has no name or no readable
 * trigger.
 */
#include "platform/UScheduledTask.h"

#include "app/UException.h"

#include <QStringList>
#include <QUrl>

namespace {

const QString MarkStart = QStringLiteral("# rowferry-task ");

QString Encoded(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

// The encoded name is closed by ';', so the prefix for "ab" matches "name=ab;" but not the mark of
// a task named "abc".
QString TScheduledTask::MarkPrefix(const QString& name) {
    return MarkStart + QStringLiteral("name=") + Encoded(name) + QLatin1Char(';');
}

QString TScheduledTask::Mark() const {
    return MarkPrefix(Name) + QStringLiteral("application=") + Encoded(Application) +
           QStringLiteral(";parameters=") + Encoded(Parameters) + QStringLiteral(";workdir=") +
           Encoded(WorkingDirectory) + QStringLiteral(";comment=") + Encoded(Comment) +
           QStringLiteral(";creator=") + Encoded(Creator) + QStringLiteral(";trigger=") +
           Trigger.ToText() + QStringLiteral(";deletewhendone=") +
           QLatin1Char(DeleteWhenDone ? '1' : '0');
}

std::optional<TScheduledTask> TScheduledTask::FromMark(const QString& line) {
    if (!line.startsWith(MarkStart))
        return std::nullopt;
    TScheduledTask task;
    bool named = false, scheduled = false;
    // Unknown keys are skipped, and a key given twice keeps its last value. Enabled is never read
    // here, so it stays true.
    for (const QString& field : line.mid(MarkStart.size()).split(QLatin1Char(';'))) {
        const qsizetype equals = field.indexOf(QLatin1Char('='));
        const QString key = field.left(equals);
        const QString value = QUrl::fromPercentEncoding(field.mid(equals + 1).toLatin1());
        if (key == QLatin1String("name")) {
            task.Name = value;
            named = !value.isEmpty();
        } else if (key == QLatin1String("application")) {
            task.Application = value;
        } else if (key == QLatin1String("parameters")) {
            task.Parameters = value;
        } else if (key == QLatin1String("workdir")) {
            task.WorkingDirectory = value;
        } else if (key == QLatin1String("comment")) {
            task.Comment = value;
        } else if (key == QLatin1String("creator")) {
            task.Creator = value;
        } else if (key == QLatin1String("deletewhendone")) {
            task.DeleteWhenDone = value == QLatin1String("1");
        } else if (key == QLatin1String("trigger")) {
            const std::optional<TScheduleTrigger> trigger = TScheduleTrigger::FromText(value);
            // A trigger that fails to parse leaves Trigger at its default but marks the task
            // unscheduled, and the check below turns that into an error.
            scheduled = trigger.has_value();
            if (trigger)
                task.Trigger = *trigger;
        }
    }
    if (!named)
        throw TException(QStringLiteral("a task mark without a name"));
    if (!scheduled)
        throw TException(QStringLiteral("the task \"%1\" has no readable schedule").arg(task.Name));
    return task;
}
