#pragma once

#include "engine/UFlatFileWriter.h"

// A delimited text writer, one record a line ended by CR LF. Every value is quoted
// (unless QuoteAll is off and its source field is a number) except NULL, which is
// an empty field without quotes, so that "" stays empty text.
class TTxtWriter : public TFlatFileWriter {
public:
    void BeforeWork() override;
    void NewRecord() override;
    void SetValue(int column, const QString& text) override;
    void Write() override;

    QString Separator = QStringLiteral(",");
    QChar Quote = QLatin1Char('"');
    bool WithHeader = false;
    bool TrailingSeparator = false;
    bool QuoteAll = true;
    // CR becomes a blank and LF is dropped, so each record stays one line.
    bool FlattenLineBreaks = true;

private:
    QString Quoted(QString text) const;
    bool IsNumberColumn(int column) const;
};
