/*
 * Turns one schedule trigger into a next-run time, a readable sentence, a crontab time field with
 * sh guard tests, and a comma-separated text form. Problem checks the fields the trigger's type
 * needs, and NextRun gives no run for a trigger with a problem; FiresOn decides a single day and
 * NextRun walks days forward with it. Cron has no intervals, years or nth weekdays, so CronTime
 * fires on a wider set of days and Guard's sh test narrows them to the days FiresOn picks; an
 * empty guard means the cron field alone matches.
 */
#include "platform/UScheduleTrigger.h"

#include <QStringList>

namespace {

const char* const WeekdayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                    "Thursday", "Friday", "Saturday"};
const char* const MonthNames[] = {"January",   "February", "March",    "April",
                                  "May",       "June",     "July",     "August",
                                  "September", "October",  "November", "December"};
const char* const WeekNames[] = {"first", "second", "third", "fourth", "last"};

// The day's number counted from 1970-01-01, as the guards compute it in sh.
qint64 DayNumber(const QDate& date) {
    // Counts from the same origin as $(date +%s) / 86400 at a UTC midnight, which DaysSince relies
    // on.
    return date.toJulianDay() - QDate(1970, 1, 1).toJulianDay();
}
// Sunday 0 ... Saturday 6, as cron and date +%w count.
int WeekdayIndex(const QDate& date) {
    return date.dayOfWeek() % 7;
}
bool HasBit(quint32 set, int index) {
    // Bit 0 is the first member: Sunday for weekdays, January for months, day 1 for days of the
    // month.
    return (set >> index) & 1u;
}
QList<int> Bits(quint32 set, int count) {
    QList<int> bits;
    for (int i = 0; i < count; ++i)
        if (HasBit(set, i))
            bits << i;
    return bits;
}
// The set as a crontab list ("1,4,7"), "*" when it holds every member.
QString CronList(quint32 set, int count, int first) {
    // All count low bits set means every member, e.g. 0xFFF for 12 months; first shifts bit
    // numbers to cron's, which count months and days from 1.
    if (set == (1u << count) - 1)
        return QStringLiteral("*");
    QStringList items;
    for (int bit : Bits(set, count))
        items << QString::number(bit + first);
    return items.join(QLatin1Char(','));
}
// "a", "a and b", "a, b and c".
QString Enumeration(const QStringList& items) {
    if (items.size() < 2)
        return items.value(0);
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           items.last();
}
QString Names(quint32 set, const char* const* names, int count) {
    QStringList items;
    for (int bit : Bits(set, count))
        items << QLatin1String(names[bit]);
    return Enumeration(items);
}
QString MonthsText(int months) {
    return months == TScheduleTrigger::AllMonths ? QStringLiteral("every month")
                                                 : Names(months, MonthNames, 12);
}
QString LongDate(const QDate& date) {
    return QStringLiteral("%1 %2 %3")
        .arg(date.day())
        .arg(QLatin1String(MonthNames[date.month() - 1]))
        .arg(date.year());
}
// The sh text that sets d to today's day number less the given one.
QString DaysSince(qint64 day) {
    // date +%F gives the local date and -u reads it as a UTC midnight, so the division is exact
    // and yields the local day's number; on the begin day itself d is 0.
    return QStringLiteral("d=$(($(date -u -d \"$(date +%F)\" +%s) / 86400 - %1)); ").arg(day);
}
QString WeekdayTest(int weekdays) {
    const QList<int> bits = Bits(weekdays, 7);
    if (bits.size() == 1)
        return QStringLiteral("[ \"$(date +%w)\" = %1 ]").arg(bits.first());
    QString digits;
    for (int bit : bits)
        digits += QString::number(bit);
    // tr deletes every listed digit, so the output is empty only on a listed day: Monday and
    // Wednesday give the digits 13, and on a Wednesday date +%w prints 3, which tr removes.
    return QStringLiteral("[ -z \"$(date +%w | tr -d %1)\" ]").arg(digits);
}

} // namespace

QString TScheduleTrigger::Problem() const {
    // Checks run in order and the first failure is the message; AtStartup needs no time, and a
    // weekly trigger needs a begin date only when it skips weeks.
    if (Type != TTriggerType::AtStartup && !StartTime.isValid())
        return QStringLiteral("Select the start time.");
    if ((Type == TTriggerType::Once || Type == TTriggerType::Daily) && !BeginDate.isValid())
        return QStringLiteral("Select the start date.");
    if ((Type == TTriggerType::Daily || Type == TTriggerType::Weekly) && Interval < 1)
        return QStringLiteral("The interval must be at least 1.");
    if ((Type == TTriggerType::Weekly || Type == TTriggerType::MonthlyDow) &&
        !(Weekdays & AllWeekdays))
        return QStringLiteral("Select at least one week day.");
    if (Type == TTriggerType::Weekly && Interval > 1 && !BeginDate.isValid())
        return QStringLiteral("Select the start date.");
    if ((Type == TTriggerType::MonthlyDate || Type == TTriggerType::MonthlyDow) &&
        !(Months & AllMonths))
        return QStringLiteral("Select at least one month.");
    // The mask keeps the 31 day bits, so higher bits alone do not count as a chosen day.
    if (Type == TTriggerType::MonthlyDate && !(Days & 0x7fffffffu))
        return QStringLiteral("Select a day of the month.");
    if (Type == TTriggerType::MonthlyDow && (WeekOfMonth < 1 || WeekOfMonth > LastWeek))
        return QStringLiteral("Select the week of the month.");
    return {};
}

bool TScheduleTrigger::FiresOn(const QDate& date) const {
    switch (Type) {
    case TTriggerType::Once:
        return date == BeginDate;
    case TTriggerType::Daily: {
        // Days before BeginDate give a negative count and never fire; with Interval 3 the trigger
        // fires 0, 3, 6 days after BeginDate.
        const qint64 days = BeginDate.daysTo(date);
        return days >= 0 && days % Interval == 0;
    }
    case TTriggerType::Weekly: {
        if (!HasBit(Weekdays, WeekdayIndex(date)))
            return false;
        if (Interval <= 1)
            return true;
        // Weeks count from the Sunday of BeginDate's week: with Interval 2 and a Wednesday
        // BeginDate, that Saturday is 6 days on, week 0, and fires; the next Monday is 8 days on,
        // week 1, and does not; date >= BeginDate drops week 0's earlier days.
        const QDate weekStart = BeginDate.addDays(-WeekdayIndex(BeginDate));
        return date >= BeginDate && weekStart.daysTo(date) / 7 % Interval == 0;
    }
    case TTriggerType::MonthlyDate:
        return HasBit(Months, date.month() - 1) && HasBit(Days, date.day() - 1);
    case TTriggerType::MonthlyDow: {
        if (!HasBit(Months, date.month() - 1) || !HasBit(Weekdays, WeekdayIndex(date)))
            return false;
        // A weekday is the last of its kind in the month exactly when the same weekday a week
        // later falls in another month.
        if (WeekOfMonth == LastWeek)
            return date.addDays(7).month() != date.month();
        // Days 1-7 are week 1, 8-14 week 2, and so on: day 15 gives 14 / 7 + 1 = 3.
        return (date.day() - 1) / 7 + 1 == WeekOfMonth;
    }
    case TTriggerType::AtStartup:
        return false;
    }
    return false;
}

std::optional<QDateTime> TScheduleTrigger::NextRun(const QDateTime& after) const {
    if (Type == TTriggerType::AtStartup || !Problem().isEmpty())
        return std::nullopt;
    const QTime time(StartTime.hour(), StartTime.minute());
    // Eight years cover every schedule that can run again (a 29 February, 52 weeks).
    const QDate last = after.date().addYears(8);
    for (QDate day = after.date(); day <= last; day = day.addDays(1)) {
        // A one-time trigger cannot fire after its date, so the scan stops there instead of
        // running eight years.
        if (Type == TTriggerType::Once && day > BeginDate)
            break;
        // The strict comparison skips a run at exactly 'after', so passing the time of one run
        // returns the next.
        if (FiresOn(day) && QDateTime(day, time) > after)
            return QDateTime(day, time);
    }
    return std::nullopt;
}

QString TScheduleTrigger::ScheduleText(const QDate& today) const {
    const QString at = QStringLiteral("At ") + StartTime.toString(QStringLiteral("HH:mm"));
    switch (Type) {
    case TTriggerType::Once:
        return at + QStringLiteral(" on ") + LongDate(BeginDate);
    case TTriggerType::Daily: {
        QString text = at + (Interval == 1 ? QStringLiteral(" every day")
                                           : QStringLiteral(" every %1 days").arg(Interval));
        if (BeginDate > today)
            text += QStringLiteral(", starting ") + LongDate(BeginDate);
        return text;
    }
    case TTriggerType::Weekly: {
        QString text = at + QStringLiteral(" every ") + Names(Weekdays, WeekdayNames, 7);
        if (Interval > 1)
            text += QStringLiteral(", every %1 weeks").arg(Interval);
        return text;
    }
    case TTriggerType::MonthlyDate: {
        QStringList days;
        for (int bit : Bits(Days, 31))
            days << QString::number(bit + 1);
        return at + (days.size() == 1 ? QStringLiteral(" on day ") : QStringLiteral(" on days ")) +
               Enumeration(days) + QStringLiteral(" of ") + MonthsText(Months);
    }
    case TTriggerType::MonthlyDow:
        // Precondition: WeekOfMonth lies between 1 and LastWeek, as Problem checks; it indexes
        // WeekNames from 1.
        return at + QStringLiteral(" on the ") + QLatin1String(WeekNames[WeekOfMonth - 1]) +
               QLatin1Char(' ') + Names(Weekdays, WeekdayNames, 7) + QStringLiteral(" of ") +
               MonthsText(Months);
    case TTriggerType::AtStartup:
        return QStringLiteral("When the computer starts");
    }
    return {};
}

QString TScheduleTrigger::CronTime() const {
    const QString time = QStringLiteral("%1 %2 ").arg(StartTime.minute()).arg(StartTime.hour());
    switch (Type) {
    case TTriggerType::Once:
        // Cron has no year field, so this fires every year on that day and Guard limits it to
        // BeginDate's year.
        return time + QStringLiteral("%1 %2 *").arg(BeginDate.day()).arg(BeginDate.month());
    case TTriggerType::Daily:
        return time + QStringLiteral("* * *");
    case TTriggerType::Weekly:
        return time + QStringLiteral("* * ") + CronList(Weekdays, 7, 0);
    case TTriggerType::MonthlyDate:
        return time + CronList(Days, 31, 1) + QLatin1Char(' ') + CronList(Months, 12, 1) +
               QStringLiteral(" *");
    case TTriggerType::MonthlyDow: {
        // Cron takes a day of month or a weekday, either one: the weekday goes to the guard.
        const QString days =
            WeekOfMonth == LastWeek
                ? QStringLiteral("22-31")
                : QStringLiteral("%1-%2").arg(WeekOfMonth * 7 - 6).arg(WeekOfMonth * 7);
        return time + days + QLatin1Char(' ') + CronList(Months, 12, 1) + QStringLiteral(" *");
    }
    case TTriggerType::AtStartup:
        return QStringLiteral("@reboot");
    }
    return {};
}

QString TScheduleTrigger::Guard() const {
    switch (Type) {
    case TTriggerType::Once:
        return QStringLiteral("[ \"$(date +%Y)\" = %1 ]").arg(BeginDate.year());
    case TTriggerType::Daily: {
        // d counts days since BeginDate, so the test passes from BeginDate on and, with an
        // interval, every Interval-th day, as FiresOn's Daily case does.
        QString guard = DaysSince(DayNumber(BeginDate)) + QStringLiteral("[ $d -ge 0 ]");
        if (Interval > 1)
            guard += QStringLiteral(" && [ $((d % %1)) -eq 0 ]").arg(Interval);
        return guard;
    }
    case TTriggerType::Weekly: {
        if (Interval <= 1)
            return {};
        // Counting from the Sunday before BeginDate makes d / 7 the week number FiresOn uses, and
        // d >= offset the same as today >= BeginDate.
        const int offset = WeekdayIndex(BeginDate);
        return DaysSince(DayNumber(BeginDate) - offset) +
               QStringLiteral("[ $d -ge %1 ] && [ $((d / 7 % %2)) -eq 0 ]")
                   .arg(offset)
                   .arg(Interval);
    }
    case TTriggerType::MonthlyDow: {
        QString guard = WeekdayTest(Weekdays);
        if (WeekOfMonth == LastWeek)
            guard += QStringLiteral(" && [ \"$(date -d +7days +%m)\" != \"$(date +%m)\" ]");
        return guard;
    }
    case TTriggerType::MonthlyDate:
    case TTriggerType::AtStartup:
        return {};
    }
    return {};
}

QString TScheduleTrigger::ToText() const {
    // Eight fields in the order type, begin date, time, interval, days, week of month, weekdays,
    // months; FromText reads the same order.
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8")
        .arg(int(Type))
        .arg(BeginDate.toString(Qt::ISODate), StartTime.toString(QStringLiteral("HH:mm")))
        .arg(Interval)
        .arg(Days)
        .arg(WeekOfMonth)
        .arg(Weekdays)
        .arg(Months);
}

std::optional<TScheduleTrigger> TScheduleTrigger::FromText(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 8)
        return std::nullopt;
    bool ok[6] = {};
    TScheduleTrigger trigger;
    const int type = parts[0].toInt(&ok[0]);
    // Date and time are not checked here: unreadable text leaves them invalid, for Problem to
    // report where the type needs them.
    trigger.BeginDate = QDate::fromString(parts[1], Qt::ISODate);
    trigger.StartTime = QTime::fromString(parts[2], QStringLiteral("HH:mm"));
    trigger.Interval = parts[3].toInt(&ok[1]);
    trigger.Days = parts[4].toUInt(&ok[2]);
    trigger.WeekOfMonth = parts[5].toInt(&ok[3]);
    trigger.Weekdays = parts[6].toInt(&ok[4]);
    trigger.Months = parts[7].toInt(&ok[5]);
    // Every number must parse and the type must lie from 0 up to AtStartup.
    if (std::find(std::begin(ok), std::end(ok), false) != std::end(ok) || type < 0 ||
        type > int(TTriggerType::AtStartup))
        return std::nullopt;
    trigger.Type = TTriggerType(type);
    return trigger;
}
