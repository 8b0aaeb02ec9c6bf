/*
 * Recognises the layout of one date or time value by trying a fixed, ordered list of regular
 * expressions. Each raw pattern is written with {NAME} placeholders. Expand replaces them, first
 * the part shorthands and then the building blocks, and BuildPatterns compiles the results once
 * into the shared list that Patterns returns. Detect normalises the value: it trims it,
 * upper-cases it and passes it through UnquoteEnclosed for leading quotes. It returns the layout
 * of the first expression that matches. If none matches, it tries the spreadsheet serial forms on
 * the value as passed in, and then returns CannotDetect.
 */
#include "engine/UDateFormatDetector.h"

#include "engine/UQuotedText.h"

#include <utility>

// Returned when no layout matches; TDateFormatParser compares against it case-insensitively and
// falls back to its default format.
const QString TDateFormatDetector::CannotDetect = QStringLiteral("Cannot Detect");

namespace {

// Building blocks, spliced verbatim into the patterns below where {NAME} stands.
const std::pair<const char*, const char*> Blocks[] = {
    {"{YEAR_4_REG}", R"re((\d{4}))re"},
    {"{YEAR_2_REG}", R"re((\d{2}))re"},
    {"{MONTH_D_REG}", R"re((1[0-2]|0?[0-9]))re"},
    {"{MONTH_D_2_REG}", R"re((1[0-2]|0[0-9]))re"},
    {"{MONTH_W_REG}", R"re(([^\d\s\-\\]*))re"},
    {"{DAY_REG}", R"re(([1|2][0-9]|3[0-1]|0?[0-9]))re"},
    {"{DAY_2_REG}", R"re(([1|2][0-9]|3[0-1]|0[0-9]))re"},
    {"{HOUR_REG}", R"re((2[0-4]|1[0-9]|0?[0-9]))re"},
    {"{MINUTE_REG}", R"re(([0-5]?[0-9]))re"},
    {"{SECOND_REG}", R"re((0?[0-9]|[1-5][0-9]))re"},
    {"{F3_REG}", R"re((\d{3}))re"},
    {"{F6_REG}", R"re((\d{6}))re"},
    {"{F7_REG}", R"re((\d{7}))re"},
    {"{F9_REG}", R"re((\d{9}))re"},
    {"{TZ}", R"re([+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?)re"},
    {"{AMPM}", R"re(([^\d\s]*))re"},
};

// Shorthands for the recurring date and time parts of the list.
const std::pair<const char*, const char*> Parts[] = {
    {"{YMD-}", "{YEAR_4_REG}-{MONTH_D_REG}-{DAY_REG}"},
    {"{HMS}", "{HOUR_REG}:{MINUTE_REG}:{SECOND_REG}"},
};

// Layout is the name that Detect returns; Pattern is the expression text that still holds {NAME}
// placeholders until Expand runs.
struct TRawPattern {
    const char* Layout;
    const char* Pattern;
};

// Order matters because the first match ends the search, so where two entries accept the same text
// the earlier one decides. For example, 01/02/2024 fits both mm/dd/yyyy and dd/mm/yyyy, and
// mm/dd/yyyy, listed first, wins. A bare number such as 20240131 is taken by yyyymmdd long before
// the Excel entries, while 45000, with too few digits for any numeric date layout, reaches Excel
// Date. Every entry except ISODate is anchored at both ends.
const TRawPattern RawPatterns[] = {
    {"dd/mon/yyyy:hh24:mi:ss TZR", R"re(^{DAY_REG}/{MONTH_W_REG}/{YEAR_4_REG}:{HMS}\s+{TZ}$)re"},
    {"mon dd yyyy hh:miAM",
     R"re(^{MONTH_W_REG}\s+{DAY_REG}\s+{YEAR_4_REG}\s+{HOUR_REG}:{MINUTE_REG}{AMPM}$)re"},
    {"mm/dd/yyyy", R"re(^{MONTH_D_REG}/{DAY_REG}/{YEAR_4_REG}$)re"},
    {"yyyy.mm.dd", R"re(^{YEAR_4_REG}\.{MONTH_D_REG}\.{DAY_REG}$)re"},
    {"dd/mm/yyyy", R"re(^{DAY_REG}/{MONTH_D_REG}/{YEAR_4_REG}$)re"},
    {"dd.mm.yyyy", R"re(^{DAY_REG}\.{MONTH_D_REG}\.{YEAR_4_REG}$)re"},
    {"dd-mm-yyyy", R"re(^{DAY_REG}-{MONTH_D_REG}-{YEAR_4_REG}$)re"},
    {"dd mon yyyy", R"re(^{DAY_REG}\s+{MONTH_W_REG}\s+{YEAR_4_REG}$)re"},
    {"mon dd, yyyy", R"re(^{MONTH_W_REG}\s+{DAY_REG},\s+{YEAR_4_REG}$)re"},
    {"hh24:mi:ss", R"re(^{HMS}$)re"},
    {"mon dd yyyy hh:mi:ss:fffAM",
     R"re(^{MONTH_W_REG}\s+{DAY_REG}\s+{YEAR_4_REG}\s+{HMS}:{F3_REG}{AMPM}$)re"},
    {"mm-dd-yyyy", R"re(^{MONTH_D_REG}-{DAY_REG}-{YEAR_4_REG}$)re"},
    {"yyyy/mm/dd", R"re(^{YEAR_4_REG}/{MONTH_D_REG}/{DAY_REG}$)re"},
    {"yyyymmdd", R"re(^(19|20){YEAR_2_REG}{MONTH_D_2_REG}{DAY_2_REG}$)re"},
    {"yyyymmddhh24miss",
     R"re(^{YEAR_4_REG}{MONTH_D_2_REG}{DAY_2_REG}{HOUR_REG}{MINUTE_REG}{SECOND_REG}$)re"},
    {"dd mon yyyy hh24:mi:ss:fff",
     R"re(^{DAY_REG}\s+{MONTH_W_REG}\s+{YEAR_4_REG}\s+{HMS}:{F3_REG}$)re"},
    {"hh24:mi:ss:fff", R"re(^{HMS}:{F3_REG}$)re"},
    {"hh24:mi:ss AM", R"re(^{HMS}\s+{AMPM}$)re"},
    {"yyyy-mm-dd hh24:mi:ss", R"re(^{YMD-}\s+{HMS}$)re"},
    {"yyyy-mm-dd hh24:mi", R"re(^{YMD-}\s+{HOUR_REG}:{MINUTE_REG}$)re"},
    {"yyyymmdd hh24:mi:ss", R"re(^{YEAR_4_REG}{MONTH_D_2_REG}{DAY_2_REG}\s+{HMS}$)re"},
    {"yyyy-mm-dd hh24:mi:ss.f", R"re(^{YMD-}\s+{HMS}\.(\d)$)re"},
    // Reads its two fraction digits with the two-digit year block.
    {"yyyy-mm-dd hh24:mi:ss.ff", R"re(^{YMD-}\s+{HMS}\.{YEAR_2_REG}$)re"},
    {"yyyy-mm-dd hh24:mi:ss.fff", R"re(^{YMD-}\s+{HMS}\.{F3_REG}$)re"},
    {"yyyy-mm-ddThh24:mi:ss.fff", R"re(^{YMD-}T{HMS}\.{F3_REG}$)re"},
    // The date dots stand unescaped: any character separates the date here.
    {"yyyy.mm.dd hh24:mi:ss.fff",
     R"re(^{YEAR_4_REG}.{MONTH_D_REG}.{DAY_REG}\s+{HMS}\.{F3_REG}$)re"},
    {"yyyy mm dd hh24:mi:ss", R"re(^{YEAR_4_REG}\s+{MONTH_D_REG}\s+{DAY_REG}\s+{HMS}$)re"},
    {"mm/dd/yy", R"re(^{MONTH_D_REG}/{DAY_REG}/{YEAR_2_REG}$)re"},
    {"yy.mm.dd", R"re(^{YEAR_2_REG}\.{MONTH_D_REG}\.{DAY_REG}$)re"},
    {"dd/mm/yy", R"re(^{DAY_REG}/{MONTH_D_REG}/{YEAR_2_REG}$)re"},
    {"dd.mm.yy", R"re(^{DAY_REG}\.{MONTH_D_REG}\.{YEAR_2_REG}$)re"},
    {"dd-mm-yy", R"re(^{DAY_REG}-{MONTH_D_REG}-{YEAR_2_REG}$)re"},
    {"dd mon yy", R"re(^{DAY_REG}\s+{MONTH_W_REG}\s+{YEAR_2_REG}$)re"},
    {"mon dd, yy", R"re(^{MONTH_W_REG}\s+{DAY_REG},\s+{YEAR_2_REG}$)re"},
    {"mm-dd-yy", R"re(^{MONTH_D_REG}-{DAY_REG}-{YEAR_2_REG}$)re"},
    {"yy/mm/dd", R"re(^{YEAR_2_REG}/{MONTH_D_REG}/{DAY_REG}$)re"},
    {"yymmdd", R"re(^{YEAR_2_REG}{MONTH_D_2_REG}{DAY_2_REG}$)re"},
    {"yyyymm", R"re(^{YEAR_4_REG}{MONTH_D_2_REG}$)re"},
    {"yyyy-mm", R"re(^{YEAR_4_REG}-{MONTH_D_2_REG}$)re"},
    {"mm/dd/yy hh:mi:ss AM", R"re(^{MONTH_D_REG}/{DAY_REG}/{YEAR_2_REG}\s+{HMS}\s+{AMPM}$)re"},
    {"yyyy-mm-dd", R"re(^{YMD-}$)re"},
    {"dd/mm/yyyy hh24:mi:ss", R"re(^{DAY_REG}/{MONTH_D_REG}/{YEAR_4_REG}\s+{HMS}$)re"},
    {"mm.dd.yyyy hh24.mi.ss",
     R"re(^{MONTH_D_REG}\.{DAY_REG}\.{YEAR_4_REG}\s+{HOUR_REG}\.{MINUTE_REG}\.{SECOND_REG}$)re"},
    {"yyyy/mm/dd hh24:mi",
     R"re(^{YEAR_4_REG}/{MONTH_D_REG}/{DAY_REG}\s+{HOUR_REG}:{MINUTE_REG}$)re"},
    {"dd/mm/yyyy hh24:mi",
     R"re(^{DAY_REG}/{MONTH_D_REG}/{YEAR_4_REG}\s+{HOUR_REG}:{MINUTE_REG}$)re"},
    {"dd-mon-yy", R"re(^{DAY_REG}-{MONTH_W_REG}-{YEAR_2_REG}$)re"},
    {"yyyy/mm/dd AM hh:mi:ss", R"re(^{YEAR_4_REG}/{MONTH_D_REG}/{DAY_REG}\s+{AMPM}\s+{HMS}$)re"},
    {"yyyy-mm-dd AM hh:mi:ss", R"re(^{YMD-}\s+{AMPM}\s+{HMS}$)re"},
    {"yyyy-mm-dd-hh24.mi.ss.ffffff",
     R"re(^{YMD-}-{HOUR_REG}\.{MINUTE_REG}\.{SECOND_REG}\.{F6_REG}$)re"},
    {"yyyy-mm-dd hh24:mi:ss.ffffff", R"re(^{YMD-}\s+{HMS}\.{F6_REG}$)re"},
    {"yyyy-mm-dd hh24:mi:ss.fffffff", R"re(^{YMD-}\s+{HMS}\.{F7_REG}$)re"},
    {"yyyy-mm-dd hh24:mi:ss.fffffffff", R"re(^{YMD-}\s+{HMS}\.{F9_REG}$)re"},
    {"yyyy-mm-dd hh24:mi:ss.fffffff TZR", R"re(^{YMD-}\s+{HMS}\.{F7_REG}\s+{TZ}$)re"},
    {"yyyy-mm-dd hh24:mi:ss.ffffffTZR", R"re(^{YMD-}\s+{HMS}\.{F6_REG}{TZ}$)re"},
    {"dy, dd mon yyyy", R"re(^\w{3},\s+{DAY_REG}\s+{MONTH_W_REG}\s+{YEAR_4_REG}$)re"},
    {"dy, dd mon yyyy hh24:mi:ss TZR",
     R"re(^\w{3},\s+{DAY_REG}\s+{MONTH_W_REG}\s+{YEAR_4_REG}\s+{HMS}\s+{TZ}$)re"},
    {"dy mon dd yyyy hh24:mi:ss GMTTZR",
     R"re(^\w{3}\s+{MONTH_W_REG}\s+{DAY_REG}\s+{YEAR_4_REG}\s+{HMS}\s+(GMT){TZ}$)re"},
    {"dy mon dd hh24:mi:ss TZR yyyy",
     R"re(^\w{3}\s+{MONTH_W_REG}\s+{DAY_REG}\s+{HMS}\s+{TZ}\s+{YEAR_4_REG}$)re"},
    {"ISODate", R"re(^ISODATE)re"},
    {"yyyy-mm-dd hh24:mi:ssTZR", R"re(^{YMD-}\s+{HMS}{TZ}$)re"},
    {"yyyy-mm-dd hh24:mi:ssZ", R"re(^{YMD-}\s+{HMS}Z$)re"},
    {"yyyy-mm-ddThh24:mi:ssZ", R"re(^{YMD-}T{HMS}Z$)re"},
    {"yyyy-mm-ddThh24:mi:ss.fffZ", R"re(^{YMD-}T{HMS}\.{F3_REG}Z$)re"},
    {"yyyy-mm-ddThh24:mi:ss.ffffffZ", R"re(^{YMD-}T{HMS}\.{F6_REG}Z$)re"},
    {"yyyy-mm-ddThh24:mi:ss.ffffff", R"re(^{YMD-}T{HMS}\.{F6_REG}$)re"},
    {"yyyy-mm-ddThh24:mi:ss", R"re(^{YMD-}T{HMS}$)re"},
    {"yyyy-mm-ddThh24:mi:ssTZR", R"re(^{YMD-}T{HMS}{TZ}$)re"},
    {"yyyy-mm-ddThh24:mi:ss.fffTZR", R"re(^{YMD-}T{HMS}\.{F3_REG}{TZ}$)re"},
    {"dd.mm.yyyy.", R"re(^{DAY_REG}\.{MONTH_D_REG}\.{YEAR_4_REG}\.$)re"},
    {"dd.mm.yyyy. hh24:mi:ss", R"re(^{DAY_REG}\.{MONTH_D_REG}\.{YEAR_4_REG}\.\s+{HMS}$)re"},
    {"dd.mm.yyyy hh24:mi:ss", R"re(^{DAY_REG}\.{MONTH_D_REG}\.{YEAR_4_REG}\s+{HMS}$)re"},
    {"yyyy/mm/dd hh24:mi:ss", R"re(^{YEAR_4_REG}/{MONTH_D_REG}/{DAY_REG}\s+{HMS}$)re"},
    {"mm/dd/yy hh24:mi:ss", R"re(^{MONTH_D_REG}/{DAY_REG}/{YEAR_2_REG}\s+{HMS}$)re"},
    {"dd-mm-yy hh24:mi", R"re(^{DAY_REG}-{MONTH_D_REG}-{YEAR_2_REG}\s+{HOUR_REG}:{MINUTE_REG}$)re"},
    {"mm/dd/yyyy hh:mi:ss AM", R"re(^{MONTH_D_REG}/{DAY_REG}/{YEAR_4_REG}\s+{HMS}\s+{AMPM}$)re"},
    {"dd/mm/yyyy hh:mi:ss AM", R"re(^{DAY_REG}/{MONTH_D_REG}/{YEAR_4_REG}\s+{HMS}\s+{AMPM}$)re"},
    {"mm/dd/yy hh:mi AM",
     R"re(^{MONTH_D_REG}/{DAY_REG}/{YEAR_2_REG}\s+{HOUR_REG}:{MINUTE_REG}\s+{AMPM}$)re"},
    {"dd/mm/yyyy hh24.mi",
     R"re(^{DAY_REG}/{MONTH_D_REG}/{YEAR_4_REG}\s+{HOUR_REG}\.{MINUTE_REG}$)re"},
    {"yyyy_mm_dd_hh24:mi:ss", R"re(^{YEAR_4_REG}_{MONTH_D_REG}_{DAY_REG}_{HMS}$)re"},
    {"yyyy_mm_dd hh24:mi:ss", R"re(^{YEAR_4_REG}_{MONTH_D_REG}_{DAY_REG}\s+{HMS}$)re"},
    {"yyyy_mm_dd hh24_mi_ss",
     R"re(^{YEAR_4_REG}_{MONTH_D_REG}_{DAY_REG}\s+{HOUR_REG}_{MINUTE_REG}_{SECOND_REG}$)re"},
    {"yyyy:mm:dd", R"re(^{YEAR_4_REG}:{MONTH_D_REG}:{DAY_REG}$)re"},
    {"yyyy:mm:dd hh24:mi:ss", R"re(^{YEAR_4_REG}:{MONTH_D_REG}:{DAY_REG}\s+{HMS}$)re"},
    {"yyyy:mm:dd hh24:mi:ssTZR", R"re(^{YEAR_4_REG}:{MONTH_D_REG}:{DAY_REG}\s+{HMS}{TZ}$)re"},
    {"yyyy-mm-dd hh24:mi:ss UTC", R"re(^{YMD-}\s+{HMS}\s+(UTC)$)re"},
    {"Excel Time", R"re(^0\.(\d*)$)re"},
    {"Excel Date", R"re(^(\d{1,5})$)re"},
    {"Excel DateTime", R"re(^(\d{1,5})\.(\d*)$)re"},
};

// Parts are replaced before blocks because their texts hold block placeholders themselves. For
// example, {YMD-} first becomes {YEAR_4_REG}-{MONTH_D_REG}-{DAY_REG}, and the block pass then
// turns that into (\d{4})-(1[0-2]|0?[0-9])-(...). Doing blocks first would leave those names
// unexpanded. Braces that name no entry, such as the quantifier in \w{3}, are left as they are.
QString Expand(const char* raw) {
    QString pattern = QString::fromLatin1(raw);
    for (const auto& [name, text] : Parts)
        pattern.replace(QLatin1String(name), QLatin1String(text));
    for (const auto& [name, text] : Blocks)
        pattern.replace(QLatin1String(name), QLatin1String(text));
    return pattern;
}

// Keeps the order of RawPatterns, which becomes the detection order. Each expression is optimised
// here because the list is built only once and reused for every value. The expanded text is stored
// beside the compiled expression so that TDateFormatParser can look it up by layout.
std::vector<TDatePattern> BuildPatterns() {
    std::vector<TDatePattern> patterns;
    for (const TRawPattern& raw : RawPatterns) {
        QString pattern = Expand(raw.Pattern);
        QRegularExpression expression(pattern);
        expression.optimize();
        patterns.push_back({pattern, QString::fromLatin1(raw.Layout), std::move(expression)});
    }
    return patterns;
}

// Spreadsheet serial numbers, tried on the value exactly as it was passed in.
struct TSerialPattern {
    QRegularExpression Expression;
    QString Layout;
};

// Built on the first call and then shared; the entries are tried in the order listed and the first
// match decides.
const std::vector<TSerialPattern>& SerialPatterns() {
    static const std::vector<TSerialPattern> patterns = {
        {QRegularExpression(QStringLiteral(R"re(^(\d{1,5})\.(\d*)$)re")),
         QStringLiteral("Excel DateTime")},
        {QRegularExpression(QStringLiteral(R"re(^(\d{1,5})$)re")), QStringLiteral("Excel Date")},
        {QRegularExpression(QStringLiteral(R"re(^0\.(\d*)$)re")), QStringLiteral("Excel Time")},
    };
    return patterns;
}

} // namespace

// As a function-local static, the list is built on first use and, by the C++ rules for such
// statics, only once, even if several threads call this first.
const std::vector<TDatePattern>& TDateFormatDetector::Patterns() {
    static const std::vector<TDatePattern> patterns = BuildPatterns();
    return patterns;
}

QString TDateFormatDetector::Detect(const QString& value) const {
    // Upper-casing makes month names and AM/PM markers case-blind and lets the T and Z of ISO
    // forms match in either case. The ISODate entry, written in upper case, also matches
    // lower-case input only because of this.
    QString s = value.trimmed().toUpper();
    // Double quotes are handled before single quotes, so the single-quote check sees the text that
    // the first UnquoteEnclosed call returned.
    if (s.startsWith(QLatin1Char('"')))
        s = UnquoteEnclosed(s, QLatin1Char('"'));
    if (s.startsWith(QLatin1Char('\'')))
        s = UnquoteEnclosed(s, QLatin1Char('\''));
    for (const TDatePattern& pattern : Patterns())
        if (pattern.Expression.match(s).hasMatch())
            return pattern.Layout;
    // These run on the original value, not on the trimmed, upper-cased and unquoted text that the
    // main list saw.
    for (const TSerialPattern& serial : SerialPatterns())
        if (serial.Expression.match(value).hasMatch())
            return serial.Layout;
    return CannotDetect;
}
