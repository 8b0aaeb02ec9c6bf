/*
 * Default behaviour for a record source: it gives text values only, no raw or binary ones, always
 * reports a known record count, and lets the copy variants of opening and discarding fall back to
 * Open and Close. A reader that gives raw values overrides RawValue, since the base one raises.
 * RawValues is built on RawValue, so it works as soon as a subclass overrides RawValue.
 */
#include "engine/UDataReader.h"

#include "app/UException.h"

int TDataReader::Index() const {
    return FIndex;
}

QString TDataReader::Position() const {
    return QStringLiteral(" Row ") + QString::number(Index());
}

bool TDataReader::HasHeaderRow() const {
    return FHasHeaderRow;
}

QString TDataReader::Describe() const {
    return QStringLiteral("DataReader class ") + ClassName() + QStringLiteral("\r\n") +
           QStringLiteral(" Desc: ") + Desc();
}

void TDataReader::OpenAll() {
    Open();
}

void TDataReader::OpenFirst(int) {
    Open();
}

QString TDataReader::FilteredValue(int column) const {
    return Value(column);
}

bool TDataReader::RecordCountKnown() const {
    return true;
}

bool TDataReader::NoRecordCount() const {
    return false;
}

bool TDataReader::GivesRawValues() const {
    return false;
}

std::vector<quint32> TDataReader::BinaryValueTypes() const {
    return {};
}

void TDataReader::StartBinaryValues() {
    throw TException(ClassName() + QStringLiteral(" gives no binary values"));
}

bool TDataReader::RawValuesBinary() const {
    return false;
}

// Sizes the vector to ColumnCount and fills each slot through the virtual RawValue, so the base
// version raises on the first column unless RawValue is overridden; with zero columns it only
// empties the vector.
void TDataReader::RawValues(std::vector<std::optional<QByteArrayView>>& values) const {
    values.resize(size_t(ColumnCount()));
    for (int c = 0; c < ColumnCount(); ++c) {
        QByteArrayView value;
        values[size_t(c)] = RawValue(c, value) ? std::optional(value) : std::nullopt;
    }
}

bool TDataReader::RawValue(int, QByteArrayView&) const {
    throw TException(ClassName() + QStringLiteral(" gives no raw values"));
}

void TDataReader::OpenFirstForCopy(int count) {
    OpenFirst(count);
}

TFieldType TDataReader::FieldKind(int) const {
    return TFieldType::ftUnknown;
}

// Only closes; false because the base reader changes no data while reading.
bool TDataReader::Discard() {
    Close();
    return false;
}
