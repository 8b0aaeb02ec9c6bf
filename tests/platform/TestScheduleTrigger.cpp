/*
 * Checks that a schedule trigger becomes a crontab line whose schedule and shell guard together
 * fire on exactly the intended days. It also checks that the trigger's own FiresOn, NextRun,
 * ScheduleText and text form agree with that line. FakeDay runs a line's command through sh with a
 * wrapper date program that reports a chosen day. CronDateMatches applies cron's date-field rule
 * to decide whether cron would start the command at all. TriggerCases supplies each trigger with
 * its expected line, its description, and days that must and must not fire.
 */
#include "platform/UCronTab.h"
#include "support/UQtPrint.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Whether a crontab day-of-month, month or weekday field lets the value through.
bool FieldMatches(const QString& field, int value) {
    // Handles only the forms the expected lines use: *, comma lists, and single numbers or a-b
    // ranges. A single number splits into one part, so its first and last bounds are the same.
    if (field == QLatin1String("*"))
        return true;
    for (const QString& item : field.split(QLatin1Char(','))) {
        const QStringList range = item.split(QLatin1Char('-'));
        if (value >= range.first().toInt() && value <= range.last().toInt())
            return true;
    }
    return false;
}

// Cron's own rule: when both the day of month and the weekday are restricted, either
// one will do.
bool CronDateMatches(const QStringList& fields, const QDate& date) {
    const bool day = FieldMatches(fields[2], date.day());
    // QDate numbers Monday to Sunday as 1 to 7, and the remainder turns Sunday's 7 into cron's 0.
    const bool weekday = FieldMatches(fields[4], date.dayOfWeek() % 7);
    // When one of the two fields is *, it matches every day, so requiring both reduces to the
    // other field alone.
    const bool either = fields[2] != QLatin1String("*") && fields[4] != QLatin1String("*");
    return FieldMatches(fields[3], date.month()) && (either ? day || weekday : day && weekday);
}

// Runs the command part of crontab lines as cron would on a given day: "\%" turned back
// into "%", under sh, with a date program that answers as if it were that day.
class FakeDay {
public:
    FakeDay() {
        // The wrapper passes on every argument. After -d it prefixes a relative value such as
        // +7days with FAKE_DAY, and with no -d it adds -d FAKE_DAY, so both plain date and date
        // arithmetic answer as on the chosen day. An absolute -d value, as in the dayNumber guard,
        // is left alone.
        QFile date(FDir.filePath("date"));
        date.open(QIODevice::WriteOnly);
        date.write("#!/bin/bash\n"
                   "args=() given=0 previous=\n"
                   "for a in \"$@\"; do\n"
                   "    if [ \"$previous\" = -d ]; then\n"
                   "        case $a in [+-]*) a=\"$FAKE_DAY $a\" ;; esac\n"
                   "        given=1\n"
                   "    fi\n"
                   "    args+=(\"$a\") previous=$a\n"
                   "done\n"
                   "[ $given = 1 ] || args=(-d \"$FAKE_DAY\" \"${args[@]}\")\n"
                   "exec /bin/date \"${args[@]}\"\n");
        date.close();
        date.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }

    // Only the date fields decide here; minute and hour are ignored. Lines starting with @ never
    // fire on a calendar day. The line splits on single spaces, so the first five fields are the
    // schedule and the rest, joined back, is the command.
    bool Fires(const QString& line, const QDate& day) const {
        const QStringList fields = line.split(QLatin1Char(' '));
        if (fields.first().startsWith(QLatin1Char('@')) || !CronDateMatches(fields, day))
            return false;
        QString command = fields.mid(5).join(QLatin1Char(' '));
        // Cron reads an unescaped % in the command as a line break, which is why the lines write
        // \% inside date formats. Cron hands the escaped form to the shell as a plain %.
        command.replace(QStringLiteral("\\%"), QStringLiteral("%"));
        QProcess sh;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Putting the temporary folder first on PATH makes the wrapper shadow the real date.
        env.insert("PATH", FDir.path() + ":" + env.value("PATH"));
        env.insert("FAKE_DAY", day.toString(Qt::ISODate));
        sh.setProcessEnvironment(env);
        sh.start("/bin/sh", {"-c", command});
        sh.waitForFinished(-1);
        // The guard must print exactly fired and a newline; any other output, or none, means the
        // line would not act that day.
        return sh.readAllStandardOutput() == "fired\n";
    }

private:
    QTemporaryDir FDir;
};

QDate D(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

TScheduleTrigger Trigger(TTriggerType type, const char* begin, const char* time) {
    TScheduleTrigger trigger;
    trigger.Type = type;
    trigger.BeginDate = D(begin);
    trigger.StartTime = QTime::fromString(QString::fromLatin1(time), "HH:mm");
    return trigger;
}

// FiresOn and Not hold ISO days. Each day must be judged the same by the crontab line run in
// FakeDay and by the trigger's own FiresOn.
struct TTriggerCase {
    TScheduleTrigger Trigger;
    QString Line; // with the command "echo fired"
    QString Text;
    std::vector<const char*> FiresOn;
    std::vector<const char*> Not;
};

std::vector<TTriggerCase> TriggerCases() {
    std::vector<TTriggerCase> cases;
    // The shell sets d to the current day's count of whole days since the Unix epoch, minus the
    // number each case appends, which also closes the arithmetic.
    const QString dayNumber = R"x(d=$(($(date -u -d "$(date +\%F)" +\%s) / 86400 - )x";

    cases.push_back({Trigger(TTriggerType::Once, "2026-12-14", "02:30"),
                     R"x(30 2 14 12 * [ "$(date +\%Y)" = 2026 ] && echo fired)x",
                     "At 02:30 on 14 December 2026",
                     {"2026-12-14"},
                     {"2027-12-14", "2025-12-14", "2026-12-15", "2026-11-14"}});

    // With 20797, d is 0 on the begin day and negative before it, so -ge 0 drops the days before
    // the trigger starts.
    cases.push_back({Trigger(TTriggerType::Daily, "2026-12-10", "02:30"),
                     "30 2 * * * " + dayNumber + "20797)); [ $d -ge 0 ] && echo fired",
                     "At 02:30 every day",
                     {"2026-12-10", "2026-12-11", "2027-03-01"},
                     {"2026-12-09", "2025-12-10"}});

    TScheduleTrigger every3 = Trigger(TTriggerType::Daily, "2026-12-30", "23:59");
    every3.Interval = 3;
    // d again counts from the begin day, and d % 3 being 0 fires every third day: the begin day
    // fires and the next two do not.
    cases.push_back(
        {every3,
         "59 23 * * * " + dayNumber +
             "20817)); [ $d -ge 0 ] && [ $((d \\% 3)) -eq 0 ] && echo fired",
         "At 23:59 every 3 days",
         {"2026-12-30", "2027-01-02", "2027-01-05", "2027-03-03"},
         {"2026-12-27", "2026-12-31", "2027-01-01", "2027-01-03", "2027-03-01", "2027-03-02"}});

    TScheduleTrigger weekly = Trigger(TTriggerType::Weekly, "2026-12-16", "06:00");
    // Weekday bit n stands for cron weekday n, with Sunday as 0. So 2 | 16 sets bits 1 and 4,
    // written as 1,4 for Monday and Thursday.
    weekly.Weekdays = 2 | 16;
    cases.push_back({weekly,
                     "0 6 * * 1,4 echo fired",
                     "At 06:00 every Monday and Thursday",
                     {"2026-12-14", "2026-12-17", "2027-01-04"},
                     {"2026-12-15", "2026-12-13", "2026-12-19"}});

    TScheduleTrigger fortnightly = weekly;
    fortnightly.Interval = 2;
    // Here 20800 is three days before the begin day, the Sunday that opens its week. d -ge 3 skips
    // that week's Monday, which falls before the begin day. d / 7 numbers the weeks from that
    // Sunday, and only even-numbered weeks fire, giving every second week.
    cases.push_back({fortnightly,
                     "0 6 * * 1,4 " + dayNumber +
                         "20800)); [ $d -ge 3 ] && [ $((d / 7 \\% 2)) -eq 0 ] && echo fired",
                     "At 06:00 every Monday and Thursday, every 2 weeks",
                     {"2026-12-17", "2026-12-28", "2026-12-31", "2027-01-11"},
                     {"2026-12-14", "2026-12-21", "2026-12-24", "2026-12-30", "2027-01-04"}});

    TScheduleTrigger quarterly = Trigger(TTriggerType::MonthlyDate, "2026-12-14", "06:00");
    // Day bit n stands for day n + 1 and month bit n for month n + 1. So bit 14 is day 15, and 1 |
    // 8 | 64 | 512 are months 1, 4, 7 and 10.
    quarterly.Days = 1u << 14;
    quarterly.Months = 1 | 8 | 64 | 512;
    cases.push_back({quarterly,
                     "0 6 15 1,4,7,10 * echo fired",
                     "At 06:00 on day 15 of January, April, July and October",
                     {"2027-01-15", "2027-04-15", "2027-10-15"},
                     {"2027-02-15", "2027-01-14", "2026-12-15"}});

    TScheduleTrigger lastDay = Trigger(TTriggerType::MonthlyDate, "2026-12-14", "06:00");
    // Bits 0 and 30 give days 1 and 31; months without a 31st fire only on the first.
    lastDay.Days = (1u << 0) | (1u << 30);
    cases.push_back({lastDay,
                     "0 6 1,31 * * echo fired",
                     "At 06:00 on days 1 and 31 of every month",
                     {"2027-01-31", "2027-02-01", "2027-03-31"},
                     {"2027-04-30", "2027-02-28", "2027-01-30"}});

    TScheduleTrigger firstMonday = Trigger(TTriggerType::MonthlyDow, "2026-12-14", "06:00");
    firstMonday.WeekOfMonth = 1;
    firstMonday.Weekdays = 2;
    // Week one is days 1 to 7. Cron narrows the run to that span and the guard keeps only the
    // Monday within it. The week of month picks the day span and the weekday bits pick the guard.
    cases.push_back({firstMonday,
                     R"x(0 6 1-7 * * [ "$(date +\%w)" = 1 ] && echo fired)x",
                     "At 06:00 on the first Monday of every month",
                     {"2027-01-04", "2027-02-01", "2027-03-01"},
                     {"2027-01-11", "2027-01-05", "2027-02-08", "2026-12-14"}});

    TScheduleTrigger secondTueThu = Trigger(TTriggerType::MonthlyDow, "2026-12-14", "06:00");
    secondTueThu.WeekOfMonth = 2;
    secondTueThu.Weekdays = 4 | 16;
    // Week two spans days 8 to 14. tr -d deletes the digits 2 and 4 from the weekday number, so
    // the output is empty only on Tuesday or Thursday.
    cases.push_back({secondTueThu,
                     R"x(0 6 8-14 * * [ -z "$(date +\%w | tr -d 24)" ] && echo fired)x",
                     "At 06:00 on the second Tuesday and Thursday of every month",
                     {"2027-01-12", "2027-01-14", "2026-12-08"},
                     {"2027-01-13", "2027-01-05", "2027-01-19", "2026-12-15"}});

    TScheduleTrigger lastFriday = Trigger(TTriggerType::MonthlyDow, "2026-12-14", "06:00");
    lastFriday.WeekOfMonth = TScheduleTrigger::LastWeek;
    lastFriday.Weekdays = 32;
    // Month bits 2 and 11 are March and December. Days 22 to 31 cover every possible last week,
    // and the second guard checks that a week later already falls in the next month, which holds
    // only for the last such weekday.
    lastFriday.Months = 4 | 2048;
    cases.push_back({lastFriday,
                     R"x(0 6 22-31 3,12 * [ "$(date +\%w)" = 5 ] && )x"
                     R"x([ "$(date -d +7days +\%m)" != "$(date +\%m)" ] && echo fired)x",
                     "At 06:00 on the last Friday of March and December",
                     {"2026-12-25", "2027-03-26"},
                     {"2026-12-18", "2027-01-29", "2027-03-19", "2026-12-26"}});

    // A startup trigger becomes an @reboot line, which never fires on a calendar day.
    cases.push_back({Trigger(TTriggerType::AtStartup, "2026-12-14", "00:00"),
                     "@reboot echo fired",
                     "When the computer starts",
                     {},
                     {"2026-12-14"}});
    return cases;
}

} // namespace

TEST(ScheduleTrigger, CrontabLineAndGuardFireOnTheRightDaysOnly) {
    const FakeDay fake;
    for (const TTriggerCase& c : TriggerCases()) {
        TScheduledTask task;
        task.Trigger = c.Trigger;
        const QString line = TCronTab::TaskLine(task, "echo fired");
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(line, c.Line);
        // The reference day lies after every case's begin day, so no description gains the
        // starting-later suffix checked in the last test.
        EXPECT_EQ(c.Trigger.ScheduleText(D("2027-06-01")), c.Text);
        EXPECT_TRUE(c.Trigger.Problem().isEmpty());
        for (const char* day : c.FiresOn) {
            EXPECT_TRUE(fake.Fires(line, D(day))) << day;
            EXPECT_TRUE(c.Trigger.FiresOn(D(day))) << day;
        }
        for (const char* day : c.Not) {
            EXPECT_FALSE(fake.Fires(line, D(day))) << day;
            EXPECT_FALSE(c.Trigger.FiresOn(D(day))) << day;
        }
        // The text form must rebuild an equal trigger, so every field set in these cases survives
        // ToText and FromText.
        EXPECT_EQ(TScheduleTrigger::FromText(c.Trigger.ToText()), c.Trigger);
    }
}

TEST(ScheduleTrigger, NextRunTime) {
    const std::vector<TTriggerCase> cases = TriggerCases();
    // At noon, any 02:30 or 06:00 start on this day has already passed, so each next run falls on
    // a later day. The indexes refer to the order in TriggerCases.
    const QDateTime now(D("2026-12-14"), QTime(12, 0));
    struct TCase {
        size_t Index;
        std::optional<QDateTime> Next;
    };
    const TCase expected[] = {
        {0, std::nullopt}, // 02:30 today has passed
        {1, QDateTime(D("2026-12-15"), QTime(2, 30))},
        {2, QDateTime(D("2026-12-30"), QTime(23, 59))},
        {3, QDateTime(D("2026-12-17"), QTime(6, 0))},
        {9, QDateTime(D("2026-12-25"), QTime(6, 0))},
        {10, std::nullopt},
    };
    for (const TCase& c : expected)
        EXPECT_EQ(cases[c.Index].Trigger.NextRun(now), c.Next) << c.Index;
    TScheduleTrigger later = cases[0].Trigger;
    later.StartTime = QTime(13, 0);
    EXPECT_EQ(later.NextRun(now), QDateTime(D("2026-12-14"), QTime(13, 0)));
    // A 29 February comes back after years.
    TScheduleTrigger leap = cases[5].Trigger;
    // Bit 28 is day 29, and a Months value of 2 sets only the February bit.
    leap.Days = 1u << 28;
    leap.Months = 2;
    EXPECT_EQ(leap.NextRun(now), QDateTime(D("2028-02-29"), QTime(6, 0)));

    TScheduleTrigger noDay = cases[3].Trigger;
    noDay.Weekdays = 0;
    EXPECT_EQ(noDay.Problem(), "Select at least one week day.");
    EXPECT_EQ(noDay.NextRun(now), std::nullopt);
    // Texts that do not parse give no trigger at all, not a partly filled one.
    EXPECT_EQ(TScheduleTrigger::FromText("1,2026-12-14,02:30,x,0,1,0,4095"), std::nullopt);
    EXPECT_EQ(TScheduleTrigger::FromText("9,2026-12-14,02:30,1,0,1,0,4095"), std::nullopt);
}

TEST(ScheduleTrigger, DailyStartingLaterSaysSo) {
    const TScheduleTrigger daily = Trigger(TTriggerType::Daily, "2026-12-20", "02:30");
    // Before the begin day the description says when it starts; from the begin day on it does not.
    EXPECT_EQ(daily.ScheduleText(D("2026-12-14")), "At 02:30 every day, starting 20 December 2026");
    EXPECT_EQ(daily.ScheduleText(D("2026-12-20")), "At 02:30 every day");
}
