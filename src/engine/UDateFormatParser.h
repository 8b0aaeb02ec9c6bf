#pragma once

#include "app/UObject.h"
#include "engine/UDateFormatDetector.h"
#include "engine/UDateLocaleTranslator.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

// Sample rows of a source: each row holds the values of one record as text, in
// source column order.
using TSampleRows = QList<QStringList>;

// Knows the date layouts, translates layout names into a database's template syntax,
// picks a layout for a column from samples and prepares each date value before it is
// written. One subclass per database type; this base speaks no dialect.
class TDateFormatParser : public TObject {
public:
    static const QString AutoDetect;      // "Auto Detect", the first choice offered
    static const QString DetectPerRecord; // "detect per record"
    static const QString DefaultLayout;   // "yyyy-mm-dd hh24:mi:ss"

    explicit TDateFormatParser(const QLocale& locale = QLocale::system());
    ~TDateFormatParser() override;
    TDateFormatParser(const TDateFormatParser&) = delete;
    TDateFormatParser& operator=(const TDateFormatParser&) = delete;

    // Runs once, before the layout tables are first used.
    virtual void DoInit();
    // For layouts a dialect marks as special; no dialect marks any.
    virtual void DoPrepareSpecial();
    // The dialect's preparation of Value under Layout.
    virtual void DoPrepare();
    // The dialect template of a layout.
    virtual QString TranslateFormat(const QString& layout) const;
    // The dialect template of the value's layout, or the default one when none fits.
    virtual QString DetectTemplate(const QString& value);
    // The template as it goes between single quotes into SQL: single quotes doubled.
    virtual QString DatabaseFormat(const QString& format) const;

    QString DefaultFormat() const;
    // The layout name of the value, "Cannot Detect" when none fits.
    QString DetectFormat(const QString& value);
    // The template for a column: the layout of its last usable sample, else the default.
    QString DetectColumnFormat(const TSampleRows& samples, int column);
    // The untranslated layout of a column's last non-empty sample, or "CANNOT DETECT".
    QString DetectColumnLayout(const TSampleRows& samples, int column);
    // The value as it is to be written under the field's stored format. NULL and empty
    // text come back as they are.
    QString Prepare(const QString& value, const QString& format);
    // "Auto Detect" followed by the templates of the known layouts.
    const QStringList& FormatList();
    // Forgets what was learnt from earlier values.
    void Reset();

    // The layout whose template is the given one; empty when it is no known template.
    QString LayoutOfTemplate(const QString& templateText);
    // The detection pattern of a layout; empty for an unknown layout.
    QString PatternOfLayout(const QString& layout);

protected:
    const TDateFormatDetector& Detector() const { return FDetector; }
    const TDateLocaleTranslator& Translator() const { return FTranslator; }
    const QLocale& Locale() const { return FLocale; }

    // Layouts found to need month or AM/PM translation in the current detection.
    QStringList FMonthLayouts;
    QStringList FAmPmLayouts;
    QString FRequestedFormat;
    QString FLayout;
    QString FValue;

private:
    void EnsureTables();

    QLocale FLocale;
    TDateFormatDetector FDetector;
    TDateLocaleTranslator FTranslator;
    bool FTablesBuilt = false;
    QHash<QString, QString> FPatternByLayout;
    QHash<QString, QString> FLayoutByTemplate;
    QStringList FLayoutList;
};

// Turns a spreadsheet serial number (days since 30 December 1899, the fraction being
// the time of day) into "hh:mm:ss" below 1, "yyyy-mm-dd hh:mm:ss" when it has a
// fraction and "yyyy-mm-dd" otherwise; seconds keep their milliseconds.
QString SpreadsheetSerialText(const QString& value, const QLocale& locale);
