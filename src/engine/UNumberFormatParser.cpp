/*
 * Turns number text from a source into plain decimal text. Classify guesses a value's format from
 * marks such as a trailing minus or decimal comma, a boolean word, hex digits, a dollar prefix or
 * a NumberInt/NumberLong wrapper. PlainNumber strips that format's marks, grouping, quotes and
 * blanks. Convert checks the result against a decimal or NaN/Infinity pattern and shapes it for
 * the given context.
 */
#include "engine/UNumberFormatParser.h"

#include "app/UException.h"
#include "db/UDBUtil.h"
#include "engine/UQuotedText.h"

#include <QRegularExpression>
#include <array>

namespace {
const std::array<const char*, 8> FormatNames = {"nfUndefined",  "nfNethedland", "nfBoolean",
                                                "nfHex",        "nfDollar",     "nfNumberInt",
                                                "nfNumberLong", "nfNormal"};

// The words of boolean columns; "t" and "f" are how PostgreSQL writes its booleans.
bool IsTrueWord(const QString& word) {
    // Callers pass the word trimmed and lowercased, so only lowercase spellings are listed.
    return word == QLatin1String("true") || word == QLatin1String("t") ||
           word == QLatin1String("y") || word == QLatin1String("yes") ||
           word == QString::fromUtf8("是");
}

bool IsFalseWord(const QString& word) {
    return word == QLatin1String("false") || word == QLatin1String("f") ||
           word == QLatin1String("n") || word == QLatin1String("no") ||
           word == QString::fromUtf8("否");
}

bool IsHexText(const QString& text) {
    if (text.isEmpty())
        return false;
    bool hasLetter = false;
    // Only digits and uppercase A to F pass, and at least one letter is needed, so "123" stays
    // decimal and lowercase "ff" is not hex.
    for (QChar c : text) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            hasLetter = true;
        else if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return hasLetter;
}

// "$", "US$" or either after a minus sign.
qsizetype DollarPrefixLength(const QString& trimmed) {
    // "-US$5" gives 4, one for the sign and three for the prefix; -1 means there is no dollar
    // prefix.
    const qsizetype sign = trimmed.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (trimmed.mid(sign).startsWith(QLatin1Char('$')))
        return sign + 1;
    if (trimmed.mid(sign).startsWith(QLatin1String("US$")))
        return sign + 3;
    return -1;
}

QString Between(const QString& text, const QString& opening) {
    qsizetype start = text.indexOf(opening);
    // Without the opening text the whole text is kept, and a closing parenthesis is dropped either
    // way: "NumberLong(42)" gives "42".
    QString inner = start < 0 ? text : text.mid(start + opening.size());
    if (inner.endsWith(QLatin1Char(')')))
        inner.chop(1);
    return inner;
}

QString InvalidNumber(const QString& text) {
    return QStringLiteral("'%1' is not a valid number").arg(text);
}
} // namespace

QString NumberFormatName(TNumberFormat format) {
    auto index = static_cast<size_t>(format);
    // Out-of-range values fall back to the first name instead of reading past the table.
    return QString::fromLatin1(index < FormatNames.size() ? FormatNames[index] : FormatNames[0]);
}

TNumberFormatParser::TNumberFormatParser(const QLocale& locale)
    : FDecimalSeparator(locale.decimalPoint()) {}

bool TNumberFormatParser::IsNullText(const QString& text) {
    return IsNullWord(text);
}

bool TNumberFormatParser::IsEmptyNumber(const QString& text) {
    return IsEmptyValue(text);
}

TNumberFormat TNumberFormatParser::Classify(const QString& text) const {
    if (text.endsWith(QLatin1Char('-')))
        return TNumberFormat::nfNethedland;
    if (qsizetype comma = text.indexOf(QLatin1Char(',')); comma >= 0) {
        const QString after = text.mid(comma + 1);
        const QString before = text.left(comma);
        // "1,234.50" keeps its comma as a thousands separator: a decimal comma is
        // never followed by a point.
        if (after.size() == 3 && !after.contains(QLatin1Char('.'))) {
            // Three characters after the comma are ambiguous: "1,234" stays a thousands group
            // unless the part before is "0" ("0,125") or the locale's decimal separator is a
            // comma.
            if (before == QLatin1String("0") || FDecimalSeparator == QLatin1String(","))
                return TNumberFormat::nfNethedland;
        } else if (!after.isEmpty() && !after.contains(QLatin1Char(',')) &&
                   !after.contains(QLatin1Char('.'))) {
            // Any other non-empty tail with no further comma or point, as in "3,5", makes the
            // comma decimal; "1,234,567" falls through.
            return TNumberFormat::nfNethedland;
        }
    }
    const QString trimmed = text.trimmed();
    const QString word = trimmed.toLower();
    if (IsTrueWord(word) || IsFalseWord(word))
        return TNumberFormat::nfBoolean;
    // Hex is checked on the untrimmed text, so surrounding blanks keep a value out of nfHex.
    if (IsHexText(text))
        return TNumberFormat::nfHex;
    if (DollarPrefixLength(trimmed) >= 0)
        return TNumberFormat::nfDollar;
    if (trimmed.startsWith(QLatin1String("NumberInt")))
        return TNumberFormat::nfNumberInt;
    if (trimmed.startsWith(QLatin1String("NumberLong")))
        return TNumberFormat::nfNumberLong;
    return TNumberFormat::nfNormal;
}

// The number with "." as decimal separator and no grouping, quotes and blanks gone.
QString TNumberFormatParser::PlainNumber(const QString& text, TNumberFormat format) const {
    QString result;
    switch (format) {
    case TNumberFormat::nfNethedland: {
        result = text;
        // The trailing minus moves to the front: "1.234,5-" becomes "-1.234,5", then the points go
        // and the comma turns into a point, giving "-1234.5".
        if (qsizetype minus = result.indexOf(QLatin1Char('-'));
            minus >= 0 && result.trimmed().endsWith(QLatin1Char('-')))
            result = QLatin1Char('-') + result.left(minus);
        result.remove(QLatin1Char('.'));
        result.replace(QLatin1Char(','), QLatin1Char('.'));
        break;
    }
    case TNumberFormat::nfBoolean: {
        const QString word = text.trimmed().toLower();
        // "1" and "0" are accepted besides the words, so a column classed as boolean can still
        // hold digits.
        if (IsTrueWord(word) || word == QLatin1String("1"))
            return QStringLiteral("1");
        if (IsFalseWord(word) || word == QLatin1String("0"))
            return QStringLiteral("0");
        throw TException(QStringLiteral("'%1' is not a valid boolean").arg(text));
    }
    case TNumberFormat::nfHex: {
        bool ok = false;
        // Parses base 16 into an unsigned 64-bit value and returns its decimal form at once,
        // skipping the quote stripping below.
        qulonglong value = text.trimmed().toULongLong(&ok, 16);
        if (!ok)
            throw TException(QStringLiteral("'%1' is not a valid integer value").arg(text));
        return QString::number(value);
    }
    case TNumberFormat::nfDollar: {
        // A later value of the column without the sign is read as a plain number.
        const QString trimmed = text.trimmed();
        const qsizetype prefix = DollarPrefixLength(trimmed);
        // "-US$1,200" gives "-1200"; a value without the prefix is kept as it is and only loses
        // its commas.
        result = prefix < 0
                     ? trimmed
                     : (trimmed.startsWith(QLatin1Char('-')) ? QStringLiteral("-") : QString()) +
                           trimmed.mid(prefix);
        result.remove(QLatin1Char(','));
        break;
    }
    case TNumberFormat::nfNumberInt:
        result = Between(text.trimmed(), QStringLiteral("NumberInt("));
        break;
    case TNumberFormat::nfNumberLong:
        result = Between(text.trimmed(), QStringLiteral("NumberLong("));
        break;
    case TNumberFormat::nfUndefined:
    case TNumberFormat::nfNormal:
        result = text;
        result.remove(QLatin1Char(','));
        break;
    }
    result = UnquoteEnclosed(result, QLatin1Char('\''));
    result = UnquoteEnclosed(result, QLatin1Char('"'));
    return result.trimmed();
}

QString TNumberFormatParser::Convert(const QString& text, TNumberFormat format,
                                     const QString& context) const {
    // Empty text passes through unchanged, before any format handling.
    if (text.isEmpty())
        return text;
    const QString plain = PlainNumber(text, format);
    static const QRegularExpression decimal(
        QStringLiteral(R"re(^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$)re"));
    static const QRegularExpression special(QStringLiteral(R"re(^([+-]?)(infinity|inf)$|^nan$)re"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString number;
    // Accepts forms such as "12", "-3.", ".5" and "1e-3"; anything else has to be NaN or an
    // infinity, or it fails.
    if (decimal.match(plain).hasMatch()) {
        number = plain;
    } else if (QRegularExpressionMatch match = special.match(plain); match.hasMatch()) {
        // PostgreSQL's own spelling: NaN, Infinity, -Infinity.
        number = match.captured(2).isEmpty()
                     ? QStringLiteral("NaN")
                     : (match.captured(1) == QLatin1String("-") ? QStringLiteral("-Infinity")
                                                                : QStringLiteral("Infinity"));
        // Outside the DB context the special value is wrapped in single quotes; in DB it stays
        // bare.
        if (context != QLatin1String("DB"))
            return QLatin1Char('\'') + number + QLatin1Char('\'');
        return number;
    } else {
        throw TException(InvalidNumber(text));
    }
    // Only in the DB context is the point swapped back to the locale's separator, and only when
    // that separator is not blank.
    if (context == QLatin1String("DB") && !FDecimalSeparator.trimmed().isEmpty())
        number.replace(QLatin1Char('.'), FDecimalSeparator);
    return number;
}
