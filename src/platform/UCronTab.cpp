/*
 * Keeps a crontab as its lines and derives the marked tasks from them: Parse rebuilds the task
 * list and, in step with it, the index of each task's mark line, while Put and Remove edit the
 * lines and then parse again, so both lists follow the text.
 */
#include "platform/UCronTab.h"

#include "app/UException.h"

TCronTab::TCronTab(const QString& text) : FLines(text.split(QLatin1Char('\n'))) {
    Parse();
}

void TCronTab::Parse() {
    FTasks.clear();
    FMarkLines.clear();
    for (qsizetype i = 0; i < FLines.size(); ++i) {
        std::optional<TScheduledTask> task;
        try {
            task = TScheduledTask::FromMark(FLines[i]);
            if (!task)
                continue;
            // A mark needs a following line that is neither blank nor another mark; errors raised
            // in this block get the 1-based line number put in front.
            if (i + 1 >= FLines.size() || FLines[i + 1].trimmed().isEmpty() ||
                TScheduledTask::FromMark(FLines[i + 1]))
                throw TException(
                    QStringLiteral("the task \"%1\" has no crontab line").arg(task->Name));
            if (Find(task->Name))
                throw TException(QStringLiteral("the task \"%1\" is there twice").arg(task->Name));
        } catch (const TException& e) {
            throw TException(QStringLiteral("line %1: %2").arg(i + 1).arg(e.Message()));
        }
        // A task line commented out with '#' means a disabled task; the ++i below skips that line
        // so it is never tested as a mark.
        task->Enabled = !FLines[i + 1].startsWith(QLatin1Char('#'));
        FTasks << *task;
        FMarkLines << i;
        ++i;
    }
}

const TScheduledTask* TCronTab::Find(const QString& name) const {
    for (const TScheduledTask& task : FTasks)
        if (task.Name == name)
            return &task;
    return nullptr;
}

qsizetype TCronTab::MarkIndex(const QString& name) const {
    for (qsizetype i = 0; i < FTasks.size(); ++i)
        if (FTasks[i].Name == name)
            return FMarkLines[i];
    return -1;
}

void TCronTab::Put(const TScheduledTask& task, const QString& command) {
    const QStringList lines{task.Mark(), TaskLine(task, command)};
    const qsizetype at = MarkIndex(task.Name);
    if (at >= 0) {
        FLines[at] = lines[0];
        FLines[at + 1] = lines[1];
    } else {
        // The text ends with a line end (an empty last entry) unless it is broken off.
        if (!FLines.isEmpty() && FLines.last().isEmpty())
            FLines.removeLast();
        // Example: text "a\n" splits to "a" and "", loses the empty entry, gains mark, line and a
        // new empty entry, and joins back as "a\nmark\nline\n".
        FLines << lines << QString();
    }
    Parse();
}

bool TCronTab::Remove(const QString& name) {
    const qsizetype at = MarkIndex(name);
    if (at < 0)
        return false;
    // Removes the mark and the task line under it.
    FLines.remove(at, 2);
    Parse();
    return true;
}

QString TCronTab::TaskLine(const TScheduledTask& task, const QString& command) {
    const QString guard = task.Trigger.Guard();
    QString run = guard.isEmpty() ? command : guard + QStringLiteral(" && ") + command;
    // Cron turns an unescaped "%" into a line end.
    run.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    return (task.Enabled ? QString() : QStringLiteral("#")) + task.Trigger.CronTime() +
           QLatin1Char(' ') + run;
}
