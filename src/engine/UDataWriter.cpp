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
