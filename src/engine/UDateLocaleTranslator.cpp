/*
 * Reads the locale's AM/PM markers and short month names once, in the constructor. Each query then
 * scans a text for any of them, and each conversion swaps the first occurrence of each for its
 * English counterpart. Months are paired by index, so FLocalMonths[i] maps to FEnglishMonths[i].
 */
#include "engine/UDateLocaleTranslator.h"

namespace {
// An empty marker or name would "occur" in every text; such entries never match.
bool ContainsName(const QString& text, const QString& name) {
    return !name.isEmpty() && text.contains(name);
}

// Only the first occurrence is replaced, and the text comes back unchanged when from is absent;
// for example ReplaceFirst("am am", "am", "AM") gives "AM am".
QString ReplaceFirst(QString text, const QString& from, const QString& to) {
    if (from.isEmpty())
        return text;
    if (qsizetype at = text.indexOf(from); at >= 0)
        text.replace(at, from.size(), to);
    return text;
}
} // namespace

TDateLocaleTranslator::TDateLocaleTranslator(const QLocale& locale)
    : FAmPm{locale.amText(), locale.pmText()},
      FEnglishMonths{QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                     QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
                     QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
                     QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")} {
    // Months go in order 1 to 12, so index i here lines up with the English abbreviation at index
    // i.
    for (int month = 1; month <= 12; ++month)
        FLocalMonths << locale.monthName(month, QLocale::ShortFormat);
}

bool TDateLocaleTranslator::HasAmPm(const QString& text) const {
    return ContainsName(text, FAmPm[0]) || ContainsName(text, FAmPm[1]);
}

QString TDateLocaleTranslator::ToEnglishAmPm(const QString& text) const {
    // The AM marker is replaced first, and the PM replacement then runs on that result.
    return ReplaceFirst(ReplaceFirst(text, FAmPm[0], QStringLiteral("AM")), FAmPm[1],
                        QStringLiteral("PM"));
}

bool TDateLocaleTranslator::HasLocalMonth(const QString& text) const {
    for (const QString& month : FLocalMonths)
        if (ContainsName(text, month))
            return true;
    return false;
}

QString TDateLocaleTranslator::ToEnglishMonths(const QString& text) const {
    QString result = text;
    // Each month works on the text as the earlier months left it, and a name that appears twice
    // has only its first occurrence translated.
    for (int i = 0; i < 12; ++i)
        result = ReplaceFirst(result, FLocalMonths[i], FEnglishMonths[i]);
    return result;
}
