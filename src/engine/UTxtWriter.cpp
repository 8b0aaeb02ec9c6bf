/*
 * Writes records as delimited text lines. BeforeWork opens the file and may write a quoted header;
 * each record is then built in the shared Line buffer by NewRecord, SetValue for each column, and
 * Write, which adds CR LF.
 */
#include "engine/UTxtWriter.h"

#include "db/UDBUtil.h"

void TTxtWriter::BeforeWork() {
    OpenFile();
    if (!WithHeader)
        return;
    QStringList names;
    for (const QString& name : FieldNames())
        names << Quote + name + Quote;
    WriteText(names.join(Separator) + QStringLiteral("\r\n"));
}

void TTxtWriter::NewRecord() {
    Line() = QLatin1String("");
}

QString TTxtWriter::Quoted(QString text) const {
    // Only a double-quote character is escaped, by doubling it: a"b is written as "a""b".
    if (Quote == QLatin1Char('"'))
        text.replace(Quote, QStringLiteral("\"\""));
    if (FlattenLineBreaks)
        text.replace(QLatin1Char('\r'), QLatin1Char(' ')).remove(QLatin1Char('\n'));
    return Quote + text + Quote;
}

bool TTxtWriter::IsNumberColumn(int column) const {
    const QString name = SourceFieldNames().value(column);
    return FieldTypes().contains(name) && IsNumberKind(FieldTypes().value(name));
}

void TTxtWriter::SetValue(int column, const QString& text) {
    // A null text adds nothing, so NULL becomes an empty field without quotes.
    if (!text.isNull())
        Line() += !QuoteAll && IsNumberColumn(column) ? text : Quoted(text);
    // Every column except the last is followed by Separator; TrailingSeparator adds one after the
    // last as well.
    if (column < FieldNames().size() - 1 || TrailingSeparator)
        Line() += Separator;
}

void TTxtWriter::Write() {
    WriteText(Line() + QStringLiteral("\r\n"));
}
