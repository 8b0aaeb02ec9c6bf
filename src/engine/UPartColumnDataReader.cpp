/*
 * Maps each visible column to a column of the wrapped reader through a parsed position list. Names
 * and values pass through, and -1 entries give an empty name and a null value. The adapter owns
 * the current wrapper.
 */
#include "engine/UPartColumnDataReader.h"

#include "app/UException.h"

TPartColumnDataReader::TPartColumnDataReader(TDataReader& inner, const QStringList& columns)
    : TFilterDataReader(inner), FColumnTexts(columns) {
    FColumns.reserve(columns.size());
    for (const QString& text : columns) {
        bool ok = false;
        // Whitespace around an entry is trimmed, so " 3 " parses as 3.
        const int position = text.trimmed().toInt(&ok);
        if (!ok)
            throw TException(QStringLiteral("Invalid column position: \"") + text +
                             QLatin1Char('"'));
        FColumns.push_back(position);
    }
}

int TPartColumnDataReader::InnerColumn(int column) const {
    if (column < 0 || column >= int(FColumns.size()))
        throw TException(QStringLiteral("Column index out of range: ") + QString::number(column));
    return FColumns[size_t(column)];
}

QString TPartColumnDataReader::FieldName(int column) const {
    const int inner = InnerColumn(column);
    // A -1 column has an empty but non-null name, while its values are null strings.
    return inner == -1 ? QString(QLatin1String("")) : Inner().FieldName(inner);
}

QString TPartColumnDataReader::Value(int column) const {
    const int inner = InnerColumn(column);
    return inner == -1 ? QString() : Inner().Value(inner);
}

QString TPartColumnDataReader::FilteredValue(int column) const {
    const int inner = InnerColumn(column);
    return inner == -1 ? QString() : Inner().FilteredValue(inner);
}

TPartColumnDataReader& TPartColumnDataReaderAdapter::Wrap(TDataReader& reader,
                                                          const QStringList& columns) {
    // The old wrapper is destroyed before the new one is built, so a reference returned by an
    // earlier Wrap is invalid afterwards.
    FReader.reset();
    FReader = std::make_unique<TPartColumnDataReader>(reader, columns);
    return *FReader;
}
