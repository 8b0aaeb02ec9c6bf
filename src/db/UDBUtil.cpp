/*
 * Sorts field kinds into groups and tests or shapes texts for statement building. Each kind test
 * hands a fixed list to OneOf, a linear scan. IsLobKind and IsCharacterKind reuse the text and
 * binary tests, so a kind added to IsTextLobKind also becomes a character kind. The text tests
 * compare exact spellings, except "N/A", which ignores case. The two name builders cut names to
 * fixed lengths and add a numbered suffix.
 */
#include "db/UDBUtil.h"

#include <algorithm>
#include <initializer_list>

namespace {
// A linear scan in list order; an empty list gives false.
bool OneOf(TFieldType kind, std::initializer_list<TFieldType> kinds) {
    for (TFieldType k : kinds)
        if (k == kind)
            return true;
    return false;
}
} // namespace

bool IsBinaryLobKind(TFieldType kind) {
    using enum TFieldType;
    return OneOf(kind, {ftVarBytes, ftBlob, ftGraphic, ftOraBlob});
}

bool IsTextLobKind(TFieldType kind) {
    using enum TFieldType;
    return OneOf(kind, {ftMemo, ftFmtMemo, ftOraClob, ftWideMemo});
}

bool IsLobKind(TFieldType kind) {
    return IsBinaryLobKind(kind) || IsTextLobKind(kind);
}

bool IsDateKind(TFieldType kind) {
    using enum TFieldType;
    return OneOf(kind, {ftDate, ftTime, ftDateTime, ftTimeStamp, ftTimeStampOffset});
}

bool IsNumberKind(TFieldType kind) {
    using enum TFieldType;
    // numeric comes as ftFMTBcd, float4 as ftSingle and oid as ftLongWord: numbers too, so
    // that text such as "1,234.50" is converted on its way into them.
    return OneOf(kind, {ftSmallint, ftInteger, ftWord, ftFloat, ftCurrency, ftBCD, ftAutoInc,
                        ftLargeint, ftShortint, ftFMTBcd, ftSingle, ftLongWord, ftByte,
                        ftExtended});
}

// ftUnknown is included, so a kind that none of the other tests claim still tests as character.
bool IsCharacterKind(TFieldType kind) {
    using enum TFieldType;
    return IsTextLobKind(kind) ||
           OneOf(kind, {ftUnknown, ftString, ftFixedChar, ftWideString, ftFixedWideChar});
}

bool IsNullWord(const QString& text) {
    // Case-sensitive: "NULL" and "Null" are not null words.
    return text == QLatin1String("null") || text == QLatin1String("(null)");
}

bool IsEmptyValue(const QString& text) {
    return text.isEmpty() || text == QLatin1String("-") || text == QLatin1String("--") ||
           text.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0;
}

bool IsSizedVarchar(const QString& typeText) {
    // Only lower-case "varchar" matches, and the brackets may stand anywhere in the text, so
    // "VARCHAR(30)" fails while "nvarchar(50)" passes.
    return typeText.contains(QLatin1String("varchar")) && typeText.contains(QLatin1Char('(')) &&
           typeText.contains(QLatin1Char(')'));
}

QString MakeParamName(const QString& fieldName) {
    QString name = fieldName;
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    // '/' is not in this set, so it survives until the cut below; blanks have already become '_'.
    for (QChar c : QStringLiteral(".-:\"\\?|`~!@#$%^&*()[]<>'"))
        name.replace(c, QLatin1Char('_'));
    name.remove(QLatin1Char('\n'));
    name.remove(QLatin1Char('\r'));
    // Everything from the first '/' on is dropped: "Order Qty/Unit" becomes "Order_Qty" and
    // finally "p_Order_Qty_0".
    if (qsizetype slash = name.indexOf(QLatin1Char('/')); slash >= 0)
        name.truncate(slash);
    name = QLatin1String("p_") + name;
    // 28 characters plus the two of "_0" keep the name within 30.
    name.truncate(28);
    return name + QLatin1String("_0");
}

QString MakeUniqueName(const QString& text, int maxLength, int suffixWidth) {
    // A suffix wider than maxLength gives an empty head rather than a negative length.
    const qsizetype headLength = qMax(0, maxLength - suffixWidth);
    int counter = 1;
    // Only a "_" exactly at the head's end, followed by nothing but digits, counts as an earlier
    // suffix; a number too large for toInt starts the counter again at 1.
    if (text.size() > headLength && text.at(headLength) == QLatin1Char('_')) {
        const QString digits = text.mid(headLength + 1);
        bool isNumber = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        const int n = isNumber ? digits.toInt(&isNumber) : 0;
        if (isNumber)
            counter = n + 1;
    }
    // With maxLength 10 and suffixWidth 3 the head is 7 characters: "CUSTOMER_ORDERS" gives
    // "CUSTOME_01", and passing "CUSTOME_01" back in gives "CUSTOME_02".
    return text.left(headLength) + QLatin1Char('_') +
           QStringLiteral("%1").arg(counter, qMax(1, suffixWidth - 1), 10, QLatin1Char('0'));
}
