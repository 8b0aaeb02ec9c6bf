#include "db/postgres/UPostgresDateFormatParser.h"

#include "app/UException.h"

#include <QRegularExpression>

namespace {

// Every "T" outside double-quoted text becomes a quoted literal, so translating an
// already translated template changes nothing.
QString QuoteLetterT(const QString& text) {
    QString result;
    result.reserve(text.size() + 8);
    bool quoted = false;
    for (QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c == QLatin1Char('T') && !quoted)
            result += QLatin1String("\"T\"");
        else
            result += c;
    }
    return result;
}

// "MS" outside quoted text becomes "US": it reads one to six fraction digits the way
// MS reads one to three, so values of one column may carry fractions of any length.
QString MicrosecondFractions(const QString& text) {
    QString result = text;
    bool quoted = false;
    for (qsizetype i = 0; i < result.size(); ++i) {
        if (result[i] == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && result[i] == QLatin1Char('M') && i + 1 < result.size() &&
                 result[i + 1] == QLatin1Char('S'))
            result[i] = QLatin1Char('U');
    }
    return result;
}

void CheckTemplate(const QString& format, const QString& sqlTemplate) {
    if (sqlTemplate.count(QLatin1Char('"')) % 2 != 0)
        throw TException(
            QStringLiteral("Invalid date format \"%1\": a double quote is not closed").arg(format));
    static const QRegularExpression quotedText(QStringLiteral(R"re("[^"]*")re"));
    static const QRegularExpression anyField(QStringLiteral("Y|MM|MON|DD|HH|MI|SS|J"));
    QString fields = sqlTemplate;
    fields.remove(quotedText);
    // to_timestamp reads a template without fields as the year 1 BC, whatever the value.
    if (!fields.contains(anyField))
        throw TException(
            QStringLiteral("Invalid date format \"%1\": it has no date or time field").arg(format));
}

// A fraction of more than six digits, rounded to the microseconds PostgreSQL keeps.
QString RoundFraction(const QString& value) {
    static const QRegularExpression longFraction(
        QStringLiteral(R"re((\d{1,2}:\d{1,2}:\d{1,2}\.)(\d{7,}))re"));
    QRegularExpressionMatch match = longFraction.match(value);
    if (!match.hasMatch())
        return value;
    const QString digits = match.captured(2);
    int micro = digits.left(6).toInt();
    // A carry into the seconds would have to ripple through the whole date; the
    // largest fraction is within half a microsecond as well.
    if (digits[6] >= QLatin1Char('5') && micro < 999999)
        ++micro;
    QString result = value;
    result.replace(match.capturedStart(2), match.capturedLength(2),
                   QStringLiteral("%1").arg(micro, 6, 10, QLatin1Char('0')));
    return result;
}

// The zone after the time of day written as +hh:mm ("Z", "UTC" and "GMT" alone are
// +00:00). A time without fraction gets ".0" when the template reads one before the zone.
QString NormalizeZone(const QString& value, bool fractionBeforeZone) {
    static const QRegularExpression zone(
        QStringLiteral(R"re((\d{1,2}:\d{1,2}:\d{1,2})(\.\d+)?(\s*))re"
                       R"re((?:(?:GMT|UTC)?([+-])(\d{1,2})(?::?(\d{2}))?|(Z|UTC|GMT))(?=\s|$))re"),
        QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch match = zone.match(value);
    if (!match.hasMatch())
        return value;
    QString fraction = match.captured(2);
    if (fraction.isEmpty() && fractionBeforeZone)
        fraction = QStringLiteral(".0");
    QString offset = QStringLiteral("+00:00");
    if (match.captured(7).isEmpty()) {
        QString minutes = match.captured(6);
        offset = match.captured(4) + match.captured(5).rightJustified(2, QLatin1Char('0')) +
                 QLatin1Char(':') + (minutes.isEmpty() ? QStringLiteral("00") : minutes);
    }
    QString result = value;
    result.replace(match.capturedStart(), match.capturedLength(),
                   match.captured(1) + fraction + match.captured(3) + offset);
    return result;
}

QString IsoDateText(const QString& value) {
    static const QString opening = QStringLiteral("ISODate(\"");
    qsizetype start = value.indexOf(opening, 0, Qt::CaseInsensitive);
    if (start < 0)
        return value;
    start += opening.size();
    qsizetype end = value.indexOf(QLatin1String("\")"), start);
    return end < 0 ? value.mid(start) : value.mid(start, end - start);
}

} // namespace

QString TPostgresDateFormatParser::TranslateFormat(const QString& layout) const {
    static const QRegularExpression fractionRun(QStringLiteral("f+"));
    QString t;
    qsizetype last = 0;
    for (const QRegularExpressionMatch& run : fractionRun.globalMatch(layout)) {
        t += layout.mid(last, run.capturedStart() - last);
        t += run.capturedLength() < 4 ? QLatin1String("MS") : QLatin1String("US");
        last = run.capturedEnd();
    }
    t += layout.mid(last);
    t.replace(QLatin1String("TZ"), QLatin1String("tz"));
    t.replace(QLatin1String("Time"), QLatin1String("time"));
    // Choices and special names are no templates; their letters stay as they are.
    const QString upper = layout.toUpper();
    if (!upper.contains(QLatin1String("DETECT")) && !upper.contains(QLatin1String("EXCEL")) &&
        !upper.contains(QLatin1String("ISODATE")))
        t = QuoteLetterT(t);
    return t.toUpper();
}

QString TPostgresDateFormatParser::SqlTemplate(const QString& format) const {
    QString t = format;
    if (!t.toUpper().contains(QLatin1String("EXCEL"))) {
        if (t.contains(QLatin1String("ISODATE"), Qt::CaseInsensitive))
            t = QStringLiteral("yyyy-mm-ddThh24:mi:ss.fffTZR");
        t = TranslateFormat(t);
    }
    t.replace(QLatin1String("EXCEL DATETIME"), QLatin1String("YYYY-MM-DD HH24:MI:SS"),
              Qt::CaseInsensitive);
    t.replace(QLatin1String("EXCEL DATE"), QLatin1String("YYYY-MM-DD"), Qt::CaseInsensitive);
    t.replace(QLatin1String("EXCEL TIME"), QLatin1String("HH24:MI:SS"), Qt::CaseInsensitive);

    static const QRegularExpression zoneField(QStringLiteral(R"re((GM"T"|GMT)?TZR)re"));
    static const QRegularExpression zuluSuffix(QStringLiteral(R"re((?<=SS|MS|US)Z$)re"));
    static const QRegularExpression utcSuffix(QStringLiteral(R"re(U"T"C$)re"));
    const QString zone = QStringLiteral("TZH:TZM");
    t.replace(zoneField, zone).replace(zuluSuffix, zone).replace(utcSuffix, zone);

    t = MicrosecondFractions(t);
    // Seconds at the end or before the zone also read a fraction, which to_timestamp
    // would otherwise drop without a word.
    static const QRegularExpression bareSeconds(QStringLiteral(R"re((?<!S)SS(?=\s*(TZH|$)))re"));
    t.replace(bareSeconds, QStringLiteral("SS.US"));
    return t;
}

QString TPostgresDateFormatParser::DatabaseFormat(const QString& format) const {
    if (format.trimmed().isEmpty())
        return format;
    const QString lower = format.toLower();
    if (lower == QLatin1String("auto detect"))
        return TranslateFormat(format);
    if (lower == DetectPerRecord)
        throw TException(QStringLiteral("The date format \"%1\" can not be used for a PostgreSQL "
                                        "column; choose a date format")
                             .arg(format));
    QString t = SqlTemplate(format);
    CheckTemplate(format, t);
    return t.replace(QLatin1Char('\''), QLatin1String("''"));
}

const QString& TPostgresDateFormatParser::CachedSqlTemplate(const QString& layout) {
    auto found = FSqlTemplates.constFind(layout);
    if (found == FSqlTemplates.constEnd())
        found = FSqlTemplates.insert(layout, SqlTemplate(layout));
    return *found;
}

void TPostgresDateFormatParser::DoPrepare() {
    if (FAmPmLayouts.contains(FLayout) ||
        (FLayout.contains(QLatin1String("AM")) && Translator().HasAmPm(FValue))) {
        if (!FAmPmLayouts.contains(FLayout))
            FAmPmLayouts << FLayout;
        FValue = Translator().ToEnglishAmPm(FValue);
    }
    if (FMonthLayouts.contains(FLayout) ||
        (FLayout.toUpper().contains(QLatin1String("MON")) && Translator().HasLocalMonth(FValue))) {
        if (!FMonthLayouts.contains(FLayout))
            FMonthLayouts << FLayout;
        FValue = Translator().ToEnglishMonths(FValue);
    }
    if (FLayout.contains(QLatin1String("ISODate")))
        FValue = IsoDateText(FValue);

    const QString& sqlTemplate = CachedSqlTemplate(FLayout);
    if (sqlTemplate.contains(QLatin1String("US")))
        FValue = RoundFraction(FValue);
    if (sqlTemplate.contains(QLatin1String("TZH")))
        FValue = NormalizeZone(FValue, sqlTemplate.contains(QLatin1String("SS.US")));
}
