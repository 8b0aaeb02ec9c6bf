/*
 * Expands date macros in file names and holds what a file writer takes from its source: table
 * name, field names and field kinds. SetFileName reads the clock once, when it is called, so the
 * expanded name keeps that instant until a name is set again.
 */
#include "engine/UFileWriter.h"

QString ExpandDateMacros(const QString& name, const QDateTime& now) {
    // A name without '#' cannot hold a macro, so it is returned without the six replacements.
    if (!name.contains(QLatin1Char('#')))
        return name;
    const struct {
        const char* Macro;
        const char* Format;
    } macros[] = {{"#yyyy#", "yyyy"}, {"#mm#", "MM"}, {"#dd#", "dd"},
                  {"#hh#", "HH"},     {"#mi#", "mm"}, {"#ss#", "ss"}};
    QString result = name;
    // #mm# maps to Qt's month code "MM" and #mi# to its minute code "mm"; every occurrence of each
    // macro is replaced, whatever its letter case.
    for (const auto& macro : macros)
        result.replace(QLatin1String(macro.Macro), now.toString(QLatin1String(macro.Format)),
                       Qt::CaseInsensitive);
    return result;
}

QString TFileWriter::Desc() const {
    return QStringLiteral("To File: ") + FExpandedFileName;
}

void TFileWriter::InitBySource(const QString& tableName, const QStringList& fieldNames,
                               const QMap<QString, TFieldType>& fieldTypes) {
    FTargetName = tableName;
    // Field names already set are kept, while the source's list is still stored apart in
    // FSourceFieldNames.
    if (FFieldNames.isEmpty())
        FFieldNames = fieldNames;
    FSourceFieldNames = fieldNames;
    FFieldTypes = fieldTypes;
}

void TFileWriter::SetFileName(const QString& name) {
    FFileName = name;
    FExpandedFileName = ExpandDateMacros(name, QDateTime::currentDateTime());
}
