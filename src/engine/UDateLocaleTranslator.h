#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// Turns the locale's month names and AM/PM markers in a date text into the English
// ones that database date templates read. The locale is read once, at construction.
class TDateLocaleTranslator {
public:
    explicit TDateLocaleTranslator(const QLocale& locale = QLocale::system());

    bool HasAmPm(const QString& text) const;
    // The first local AM marker becomes "AM", then the first local PM marker "PM".
    QString ToEnglishAmPm(const QString& text) const;
    bool HasLocalMonth(const QString& text) const;
    // For each month in order, the first occurrence of its local short name becomes
    // its English abbreviation ("jan" .. "dec").
    QString ToEnglishMonths(const QString& text) const;

    const QStringList& AmPm() const { return FAmPm; }
    const QStringList& LocalMonths() const { return FLocalMonths; }
    const QStringList& EnglishMonths() const { return FEnglishMonths; }

private:
    QStringList FAmPm;
    QStringList FLocalMonths;
    QStringList FEnglishMonths;
};
