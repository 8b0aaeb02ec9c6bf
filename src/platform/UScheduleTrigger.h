#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

// The kinds of schedule a task may have; the numbers are those the task files keep.
enum class TTriggerType {
    Once = 0,
    Daily = 1,
    Weekly = 2,
    MonthlyDate = 3,
    MonthlyDow = 4,
    AtStartup = 5,
};

// When a scheduled task runs, as the user chose it, and how cron is told so: a crontab
// time and, where cron's fields cannot say it (a year, every N days or weeks, the Nth
// weekday of a month), an sh test that lets the task run only on the right dates.
struct TScheduleTrigger {
    // Weekday bits: Sunday 1 ... Saturday 64; month bits: January 1 ... December 2048;
    // day bits: bit d-1 for day d.
    static constexpr int AllWeekdays = 0x7f;
    static constexpr int AllMonths = 0xfff;
    static constexpr int LastWeek = 5;

    TTriggerType Type = TTriggerType::Daily;
    QDate BeginDate;  // the day of a one-time run; the first day of a daily or weekly one
    QTime StartTime;  // minutes count, seconds do not
    int Interval = 1; // every N days (daily) or weeks (weekly)
    quint32 Days = 0;
    int WeekOfMonth = 1; // 1 to 4, or LastWeek
    int Weekdays = 0;
    int Months = AllMonths;

    bool operator==(const TScheduleTrigger&) const = default;

    // What keeps the schedule from ever running ("Select at least one week day."); empty
    // when it can run.
    QString Problem() const;

    // Whether the task runs on that day (at StartTime); never for AtStartup.
    bool FiresOn(const QDate& date) const;
    // The first run after the given moment; none for AtStartup and a past one-time run.
    std::optional<QDateTime> NextRun(const QDateTime& after) const;
    // In plain words: "At 02:30 every day", "At 06:00 every Monday and Thursday, every 2
    // weeks". A daily schedule that begins after today says so.
    QString ScheduleText(const QDate& today = QDate::currentDate()) const;

    // The five time fields of a crontab line, or "@reboot".
    QString CronTime() const;
    // The sh test the command runs behind (joined with "&&"); empty when cron's time
    // fields say everything. Its "%" are still to be escaped for crontab.
    QString Guard() const;

    // A comma-separated form for the task's mark, and back; nullopt when it is not one.
    QString ToText() const;
    static std::optional<TScheduleTrigger> FromText(const QString& text);
};
