/*
 * Detects and resolves the date layouts of values and offers the layout choices for a column. The
 * detector names a layout, and TranslateFormat, which returns it unchanged here, turns it into the
 * template text a dialect uses. EnsureTables builds, on first use, the tables that map templates
 * back to layouts and layouts to expressions. Prepare then resolves a requested template, or
 * per-record detection, to a layout, converts spreadsheet serial numbers and calls the DoPrepare
 * hook.
 */
#include "engine/UDateFormatParser.h"

#include "app/UException.h"

#include <QDate>
#include <QTime>
#include <cmath>

const QString TDateFormatParser::AutoDetect = QStringLiteral("Auto Detect");
const QString TDateFormatParser::DetectPerRecord = QStringLiteral("detect per record");
const QString TDateFormatParser::DefaultLayout = QStringLiteral("yyyy-mm-dd hh24:mi:ss");

namespace {
bool IsSpreadsheetLayout(const QString& layout) {
    return layout == QLatin1String("Excel DateTime") || layout == QLatin1String("Excel Date") ||
           layout == QLatin1String("Excel Time");
}
} // namespace

TDateFormatParser::TDateFormatParser(const QLocale& locale)
    : FLocale(locale), FTranslator(locale) {}

TDateFormatParser::~TDateFormatParser() = default;

void TDateFormatParser::DoInit() {}
void TDateFormatParser::DoPrepareSpecial() {}
void TDateFormatParser::DoPrepare() {}

QString TDateFormatParser::TranslateFormat(const QString& layout) const {
    return layout;
}

QString TDateFormatParser::DetectTemplate(const QString& value) {
    QString result = TranslateFormat(DetectFormat(value));
    // The failure text is compared after translation and case-blind, and it falls back to the
    // default template.
    if (result.toUpper() == QLatin1String("CANNOT DETECT"))
        return DefaultFormat();
    return result;
}

QString TDateFormatParser::DatabaseFormat(const QString& format) const {
    QString result = format;
    // Each single quote is doubled so the format can sit inside a single-quoted string literal;
    // for example, dd 'T' becomes dd ''T''.
    return result.replace(QLatin1Char('\''), QLatin1String("''"));
}

QString TDateFormatParser::DefaultFormat() const {
    return TranslateFormat(DefaultLayout);
}

QString TDateFormatParser::DetectFormat(const QString& value) {
    // The month and AM/PM layout lists are cleared before every detection, as Reset does, so
    // nothing from an earlier value carries over.
    FMonthLayouts.clear();
    FAmPmLayouts.clear();
    return FDetector.Detect(value);
}

QString TDateFormatParser::DetectColumnFormat(const TSampleRows& samples, int column) {
    const QString defaultFormat = DefaultFormat();
    // Only the first row's width is checked here; shorter rows further down are skipped in the
    // loop.
    if (column < 0 || samples.isEmpty() || samples.first().size() < column + 1)
        return defaultFormat;
    QString result = defaultFormat;
    for (const QStringList& row : samples) {
        if (column >= row.size())
            continue;
        const QString& value = row[column];
        if (value.isEmpty() || value.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0)
            continue;
        // Each detection overwrites the last, so the last usable value decides rather than a
        // majority. For example, samples 2024-01-31 and then 31.01.2024 give dd.mm.yyyy.
        result = DetectFormat(value);
    }
    // If the last detection failed, the default is returned even when earlier values were
    // recognised.
    if (result.compare(TDateFormatDetector::CannotDetect, Qt::CaseInsensitive) == 0)
        return defaultFormat;
    // The default is already a template, so only a detected layout is translated.
    if (result != defaultFormat)
        result = TranslateFormat(result);
    return result;
}

// Unlike DetectColumnFormat, this returns the untranslated layout name, skips only empty values
// (so N/A is detected too), and returns no default. When no value is tried, the result is the
// upper-case CANNOT DETECT; a failed detection gives the detector's Cannot Detect.
QString TDateFormatParser::DetectColumnLayout(const TSampleRows& samples, int column) {
    QString result = QStringLiteral("CANNOT DETECT");
    if (column < 0 || samples.isEmpty() || samples.first().size() < column + 1)
        return result;
    for (const QStringList& row : samples)
        if (column < row.size() && !row[column].isEmpty())
            result = DetectFormat(row[column]);
    return result;
}

QString TDateFormatParser::Prepare(const QString& value, const QString& format) {
    EnsureTables();
    FValue = value;
    // An empty value returns at once and leaves the requested format and layout from the previous
    // call in place.
    if (value.isEmpty())
        return value;
    FRequestedFormat = format;
    // DetectPerRecord is stored in lower case, so comparing it with the lowered format accepts any
    // casing.
    if (format.toLower() == DetectPerRecord)
        FLayout = FDetector.Detect(value);
    else
        FLayout = FLayoutByTemplate.value(format, format);
    if (IsSpreadsheetLayout(FLayout))
        FValue = SpreadsheetSerialText(value, FLocale);
    DoPrepare();
    return FValue;
}

const QStringList& TDateFormatParser::FormatList() {
    EnsureTables();
    return FLayoutList;
}

void TDateFormatParser::Reset() {
    // The built tables stay; only the state of the current value is cleared.
    FMonthLayouts.clear();
    FAmPmLayouts.clear();
    FRequestedFormat.clear();
    FLayout.clear();
    FValue.clear();
}

QString TDateFormatParser::LayoutOfTemplate(const QString& templateText) {
    EnsureTables();
    return FLayoutByTemplate.value(templateText);
}

QString TDateFormatParser::PatternOfLayout(const QString& layout) {
    EnsureTables();
    return FPatternByLayout.value(layout);
}

// Built on first use rather than in the constructor, so that a dialect's
// TranslateFormat makes the templates.
void TDateFormatParser::EnsureTables() {
    if (FTablesBuilt)
        return;
    // The flag is set before DoInit and the loop, so a hook that calls a table accessor during the
    // build does not start a second build.
    FTablesBuilt = true;
    DoInit();
    // Auto Detect heads the choices, followed by one template per distinct translation in
    // detection order.
    FLayoutList << AutoDetect;
    for (const TDatePattern& pattern : TDateFormatDetector::Patterns()) {
        // Every layout gets an expression entry, including layouts whose template went to an
        // earlier layout.
        FPatternByLayout.insert(pattern.Layout, pattern.Pattern);
        const QString templateText = TranslateFormat(pattern.Layout);
        // Several layouts can share a template; the first in detection order keeps it.
        if (!FLayoutByTemplate.contains(templateText)) {
            FLayoutByTemplate.insert(templateText, pattern.Layout);
            FLayoutList << templateText;
        }
    }
}

QString SpreadsheetSerialText(const QString& value, const QLocale& locale) {
    const QString text = value.trimmed();
    bool ok = false;
    // The C locale is tried first so a dot decimal separator is accepted whatever the locale; the
    // given locale is tried only if that fails, for example for a decimal comma.
    double serial = QLocale::c().toDouble(text, &ok);
    if (!ok)
        serial = locale.toDouble(text, &ok);
    if (!ok)
        throw TException(QStringLiteral("'%1' is not a valid floating point value").arg(value));
    // 0001-01-01 .. 9999-12-31 23:59:59.999
    if (!(serial > -693594.0 && serial < 2958466.0))
        throw TException(
            QStringLiteral("'%1' is not a valid date and time").arg(QString::number(serial, 'g')));

    // Example: 45000.75 gives 45000 days and a fraction of 0.75, which is 64800000 ms, or
    // 18:00:00. For a negative serial, trunc rounds toward zero and fabs keeps the fraction
    // positive, so -1.25 gives 1899-12-29 at 06:00.
    const double days = std::trunc(serial);
    // Milliseconds: finer digits of a spreadsheet number are only binary noise.
    qint64 msecs = std::llround(std::fabs(serial - days) * 86400000.0);
    QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(days));
    // Rounding can reach a whole day; for example, a fraction of 0.9999999999 rounds to 86400000
    // ms, which is carried over as midnight of the next day.
    if (msecs >= 86400000) {
        msecs -= 86400000;
        date = date.addDays(1);
    }
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs));
    QString timeText = time.toString(QStringLiteral("hh:mm:ss"));
    if (int ms = time.msec(); ms != 0) {
        QString fraction = QStringLiteral("%1").arg(ms, 3, 10, QLatin1Char('0'));
        // Trailing zeros are cut from the milliseconds, so 500 ms adds .5, 120 ms adds .12 and 7
        // ms adds .007.
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        timeText += QLatin1Char('.') + fraction;
    }
    // Any serial below 1, negative ones included, gives only the time; for example, 0.5 gives
    // 12:00:00.
    if (serial < 1)
        return timeText;
    const QString dateText = date.toString(QStringLiteral("yyyy-MM-dd"));
    // A value written with a dot keeps its time even when it is whole, so 45000.0 gives 2023-03-15
    // 00:00:00 while 45000 gives 2023-03-15. A decimal comma value such as 45000,5 keeps its time
    // because it has a fraction.
    if (text.contains(QLatin1Char('.')) || serial != days)
        return dateText + QLatin1Char(' ') + timeText;
    return dateText;
}
