/*
 * Default behaviour for a record target: every hook does nothing, the writer takes only text, is
 * not batched, reports no refused records and answers -1 where row counts are asked. SetRawValue
 * turns the raw UTF-8 text into a QString with TextOfRawValue and passes it to SetValue, so a
 * writer that overrides only SetValue still receives raw values correctly. StopWork falls back to
 * AfterWork, so a stopped work ends like a finished one unless a writer overrides it.
 */
#include "engine/UDataWriter.h"

void TDataWriter::BeforeWork() {}

void TDataWriter::AfterWork() {}

void TDataWriter::NewRecord() {}

void TDataWriter::SetValue(int, const QString&) {}

void TDataWriter::Write() {}

bool TDataWriter::IsBatchMode() const {
    return false;
}

QString TDataWriter::LastStatement() const {
    return {};
}

QString TDataWriter::Desc() const {
    return {};
}

bool TDataWriter::NeedsSourceStruct() const {
    return true;
}

void TDataWriter::InitBySourceTableStruct(const TTableStruct&) {}

bool TDataWriter::NeedsSourceSample() const {
    return false;
}

void TDataWriter::ReadSourceSample(const QList<QStringList>&) {}

QString TDataWriter::WriteRoad() const {
    return {};
}

std::vector<TRejectedRow> TDataWriter::TakeRejectedRows() {
    return {};
}

QString TDataWriter::Describe() const {
    return QStringLiteral("DataWriter class ") + ClassName() + QStringLiteral("\r\n") +
           QStringLiteral(" Desc: ") + Desc();
}

bool TDataWriter::TakesRawValue(int) const {
    return false;
}

void TDataWriter::SetRawValue(int column, QByteArrayView text, bool isNull) {
    SetValue(column, TextOfRawValue(text, isNull));
}

bool TDataWriter::TakesBinaryRows(const std::vector<quint32>&) {
    return false;
}

bool TDataWriter::WantsBinaryRows() const {
    return false;
}

// Raises because this writer's TakesBinaryRows answers false, so no binary rows should be sent to
// it.
void TDataWriter::SetBinaryRow(const std::vector<std::optional<QByteArrayView>>&) {
    throw TException(ClassName() + QStringLiteral(" takes no binary values"));
}

bool TDataWriter::TargetLost() const {
    return false;
}

int TDataWriter::StoredRows() const {
    return -1;
}

void TDataWriter::AbandonWork() {}

// Whatever a subclass's AfterWork does also runs here unless StopWork is overridden too.
void TDataWriter::StopWork() {
    AfterWork();
}

void TDataWriter::FlushWork() {}

bool TDataWriter::RolledBack() const {
    return false;
}

int TDataWriter::UpdatedRows() const {
    return -1;
}

int TDataWriter::InsertedRows() const {
    return -1;
}

// The isNull flag alone decides NULL, whatever the view holds. A non-NULL empty view, even one
// with no data pointer, comes out as empty text rather than a null QString.
QString TextOfRawValue(QByteArrayView text, bool isNull) {
    if (isNull)
        return QString();
    // Through a view with data: empty text stays a non-null QString.
    return QString::fromUtf8(QByteArrayView(text.data() ? text.data() : "", text.size()));
}
