#pragma once

#include <QLocale>
#include <QString>

// The shape in which a column writes its numbers; nfUndefined until classified.
enum class TNumberFormat {
    nfUndefined,
    nfNethedland,
    nfBoolean,
    nfHex,
    nfDollar,
    nfNumberInt,
    nfNumberLong,
    nfNormal
};

// "nfDollar" for TNumberFormat::nfDollar.
QString NumberFormatName(TNumberFormat format);

// Classifies the text of a number column and rewrites each value into a plain number:
// for SQL text (context "SQL", "." as decimal separator) or for reading back with the
// locale (context "DB"). The locale is read once, at construction.
class TNumberFormatParser {
public:
    explicit TNumberFormatParser(const QLocale& locale = QLocale::system());

    TNumberFormat Classify(const QString& text) const;
    // NULL and empty text come back as they are. Context "SQL" answers a literal that
    // can stand in a statement as it is (NaN and the infinities quoted, as PostgreSQL
    // reads them); context "DB" a number in the locale's decimal separator. A text that
    // does not make a number in its format fails.
    QString Convert(const QString& text, TNumberFormat format, const QString& context) const;

    // Exactly "null" or "(null)".
    static bool IsNullText(const QString& text);
    // Empty text, "-", "--" or "N/A" in any letter case.
    static bool IsEmptyNumber(const QString& text);

    const QString& DecimalSeparator() const { return FDecimalSeparator; }

private:
    QString PlainNumber(const QString& text, TNumberFormat format) const;

    QString FDecimalSeparator;
};
