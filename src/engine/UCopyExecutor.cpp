#include "engine/UCopyExecutor.h"

#include "app/UException.h"
#include "app/ULogger.h"
#include "db/USqlCreator.h"
#include "engine/UExceptionMessage.h"
#include "engine/UValuesArrayExecutor.h"
#include "platform/UPgBinaryCopy.h"
#include "platform/UPgConnection.h"
#include "platform/UPgCopy.h"
#include "platform/UPgCopyPump.h"

#include <algorithm>
#include <utility>

namespace {
const QString ChunkSavepoint = QStringLiteral("rowferry_copy");

// A value in binary form for the rejected-row file, when the target cannot write it as
// text: text types as their text, others as the hex of their binary form.
QString BinaryValueForFile(Oid type, QByteArrayView value) {
    switch (type) {
    case 18:   // "char"
    case 19:   // name
    case 25:   // text
    case 114:  // json
    case 705:  // unknown
    case 1042: // bpchar
    case 1043: // varchar
        return QString::fromUtf8(value);
    case 3802: // jsonb: a version byte, then the text
        return QString::fromUtf8(value.sliced(std::min<qsizetype>(1, value.size())));
    default:
        return QStringLiteral("\\x") + QString::fromLatin1(value.toByteArray().toHex());
    }
}
} // namespace

TCopyExecutor::TCopyExecutor() = default;

TCopyExecutor::~TCopyExecutor() {
    AbandonChunk();
}

void TCopyExecutor::AbandonChunk() {
    try {
        if (FPump) {
            FPump.reset();
            CloseChunkTransaction(false);
        }
    } catch (const std::exception&) {
        // A lost connection has dropped the chunk anyway.
    }
}

QString TCopyExecutor::CopySql() {
    return SqlCreator().GetCopySql();
}

std::unique_ptr<TDBWriteExecutor> TCopyExecutor::NewReplayExecutor() {
    return std::make_unique<TValuesArrayExecutor>();
}

void TCopyExecutor::Start() {
    TSqlCreator& creator = SqlCreator();
    if (creator.HasDateConversions())
        throw TException(QStringLiteral("COPY can not take values that the server converts"));
    Connection();
    FCopySql = CopySql();
    FRejected.clear();
    FFailureText.clear();
    FStoredRows = 0;
    FUpdatedRows = 0;
    FInsertedRows = 0;
    FReplayedChunks = 0;
    FChunksWritten = 0;
    FChunkRowLimit = FirstChunkRows;
    FValues.assign(size_t(creator.FieldCount()), std::nullopt);
    FRawValues.assign(FValues.size(), std::nullopt);
    FBinaryValues.assign(FValues.size(), std::nullopt);
    FBinaryRow = false;
    FBinaryTypes.clear();
    ClearChunk();
}

void TCopyExecutor::SetValue(int, int column, const QString& text) {
    if (column < 0 || size_t(column) >= FValues.size())
        throw TException(QStringLiteral("No field at column %1").arg(column));
    std::optional<QString> value = SqlCreator().ConvertValue(column, text);
    const bool same = value ? !text.isNull() && (value->constData() == text.constData() ||
                                                 *value == text)
                            : text.isNull();
    if (!same)
        FChanged.push_back({FChunkRows, column, text});
    FValues[size_t(column)] = std::move(value);
    FRawValues[size_t(column)].reset();
}

// Such a value is its own source text in the chunk, so a replay needs nothing more.
bool TCopyExecutor::TakesRawValue(int column) const {
    return column >= 0 && size_t(column) < FRawValues.size() && SqlCreator().PassesThrough(column);
}

void TCopyExecutor::SetRawValue(int, int column, QByteArrayView text, bool isNull) {
    if (column < 0 || size_t(column) >= FRawValues.size())
        throw TException(QStringLiteral("No field at column %1").arg(column));
    FValues[size_t(column)].reset();
    if (isNull)
        FRawValues[size_t(column)].reset();
    else
        FRawValues[size_t(column)] = text;
}

// Values of built-in types go over in binary form when the target column has the
// very same type, so the target reads them as it would their text.
bool TCopyExecutor::TakesBinaryRows(const std::vector<quint32>& types) {
    TSqlCreator& creator = SqlCreator();
    if (int(types.size()) != creator.FieldCount())
        return false;
    QStringList fields;
    for (int c = 0; c < creator.FieldCount(); ++c) {
        if (!creator.PassesThrough(c) || !IsBuiltinType(types[size_t(c)]))
            return false;
        fields << creator.FieldName(c);
    }
    const std::vector<Oid> target =
        ExactBinaryColumnTypes(Connection(), creator.GetFullTableName(), fields);
    if (!std::equal(types.begin(), types.end(), target.begin(), target.end()))
        return false;
    FBinaryTypes = target;
    return true;
}

bool TCopyExecutor::WantsBinaryRows() const {
    return !FBinaryTypes.empty();
}

void TCopyExecutor::SetBinaryRow(int, const std::vector<std::optional<QByteArrayView>>& values) {
    if (values.size() != FBinaryValues.size() || FBinaryTypes.empty())
        throw TException(QStringLiteral("A record of %1 binary values for %2 fields")
                             .arg(values.size())
                             .arg(FBinaryValues.size()));
    std::copy(values.begin(), values.end(), FBinaryValues.begin());
    FBinaryRow = true;
}

void TCopyExecutor::ClearRecord() {
    std::fill(FValues.begin(), FValues.end(), std::nullopt);
    std::fill(FRawValues.begin(), FRawValues.end(), std::nullopt);
    FBinaryRow = false;
    // Changes noted for a record that is not written belong to no row.
    while (!FChanged.empty() && FChanged.back().Row == FChunkRows)
        FChanged.pop_back();
}

void TCopyExecutor::Write(int) {
    const bool binary = std::exchange(FBinaryRow, false);
    if (FPump && binary != FBinaryChunk)
        EndChunk();
    if (!FPump)
        BeginChunk(binary);
    const QByteArrayView row = binary ? AppendBinaryRow() : AppendTextRow();
    FLines.push_back(FStore.Size());
    ++FChunkRows;
    try {
        FPump->PutData(row);
    } catch (const TException& error) {
        // The target refused data before the end: the records so far take the other road.
        ChunkRefused(error);
        return;
    }
    if (FStore.Size() >= FChunkBytes || FChunkRows >= FChunkRowLimit ||
        FChanged.size() >= MaxChangedValues)
        EndChunk();
}

QByteArrayView TCopyExecutor::AppendTextRow() {
    // Room for the whole line at once: a separator or line feed and \N at most per value.
    qsizetype room = 3 * qsizetype(FValues.size());
    for (size_t c = 0; c < FValues.size(); ++c) {
        if (FRawValues[c])
            room += 2 * FRawValues[c]->size();
        else if (FValues[c])
            room += CopyValueRoom(*FValues[c]);
    }
    char* const begin = FStore.Extend(room);
    char* to = begin;
    for (size_t c = 0; c < FValues.size(); ++c) {
        if (c > 0)
            *to++ = '\t';
        if (FRawValues[c]) {
            to = WriteCopyBytes(to, *FRawValues[c]);
        } else if (FValues[c]) {
            to = WriteCopyValue(to, *FValues[c]);
        } else {
            *to++ = '\\';
            *to++ = 'N';
        }
    }
    *to++ = '\n';
    std::fill(FValues.begin(), FValues.end(), std::nullopt);
    std::fill(FRawValues.begin(), FRawValues.end(), std::nullopt);
    return FStore.Commit(to - begin);
}

QByteArrayView TCopyExecutor::AppendBinaryRow() {
    qsizetype room = 2;
    for (const std::optional<QByteArrayView>& value : FBinaryValues)
        room += 4 + (value ? value->size() : 0);
    char* const begin = FStore.Extend(room);
    char* to = WriteBinaryCopyRowStart(begin, int(FBinaryValues.size()));
    for (const std::optional<QByteArrayView>& value : FBinaryValues)
        to = WriteBinaryCopyField(to, value);
    return FStore.Commit(to - begin);
}

void TCopyExecutor::Finish() {
    if (FPump)
        EndChunk();
    ClearChunk();
    FStore.Release();
}

void TCopyExecutor::BeginTransaction() {
    TPgConnection& connection = Connection();
    FOwnTransaction = !connection.InTransaction();
    if (FOwnTransaction)
        connection.Begin();
    else
        connection.Exec(QStringLiteral("SAVEPOINT ") + ChunkSavepoint);
}

void TCopyExecutor::BeginChunk(bool binary) {
    FBinaryChunk = binary;
    BeginTransaction();
    try {
        FPump = std::make_unique<TPgCopyPump>(Connection(), ChunkCopySql());
        if (binary)
            FPump->PutData(BinaryCopyHeader());
    } catch (const TException& error) {
        FPump.reset();
        if (!ConnectionLost())
            CloseChunkTransaction(false);
        throw error.WithContext(ChunkCopySql() + QStringLiteral("\r\n"));
    } catch (const std::exception& error) {
        FPump.reset();
        CloseChunkTransaction(false);
        throw TException(ChunkCopySql() + QStringLiteral("\r\n") + ExceptionMessage(error));
    }
    if (binary)
        FStore.Append(BinaryCopyHeader());
    FLines.assign(1, FStore.Size());
}

QString TCopyExecutor::ChunkCopySql() const {
    return FBinaryChunk ? BinaryCopySql(FCopySql) : FCopySql;
}

void TCopyExecutor::CloseChunkTransaction(bool commit) {
    TPgConnection& connection = Connection();
    if (FOwnTransaction) {
        if (commit)
            connection.Commit();
        else
            connection.Rollback();
        return;
    }
    if (!commit)
        connection.Exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + ChunkSavepoint);
    connection.Exec(QStringLiteral("RELEASE SAVEPOINT ") + ChunkSavepoint);
}

void TCopyExecutor::EndChunk() {
    try {
        if (FBinaryChunk)
            FPump->PutData(BinaryCopyTrailer());
        FPump->End();
        FPump.reset();
        FCopiedRows = FChunkRows;
        CountChunkRows(0, 0);
        ChunkCopied();
        CloseChunkTransaction(true);
    } catch (const TException& error) {
        ChunkRefused(error);
        return;
    }
    FStoredRows += FChunkRows;
    TakeChunkCounts();
    ++FChunksWritten;
    // Every COPY costs the target a fresh start and the copy a pause while the target
    // finishes the chunk, so until one is refused a chunk takes all it may.
    FChunkRowLimit = FReplayedChunks > 0 ? std::min(FChunkRowLimit * 2, MaxChunkRows) : MaxChunkRows;
    ClearChunk();
}

// Called while the error is being handled: one that ends the work goes on up with
// nothing of the chunk kept; otherwise the chunk is copied again in parts.
void TCopyExecutor::ChunkRefused(const TException& error) {
    if (EndsTheWork(error)) {
        DropChunk();
        throw;
    }
    FailChunk();
}

// A failure that ends the work: no record of the chunk was refused, and none stays.
void TCopyExecutor::DropChunk() {
    FPump.reset();
    try {
        if (!ConnectionLost())
            CloseChunkTransaction(false);
    } catch (const std::exception&) {
        // The failure that ended the work is the one to report.
    }
    ClearChunk();
}

void TCopyExecutor::FailChunk() {
    if (FPump) {
        FPump->Abort(QStringLiteral("a record was refused"));
        FPump.reset();
    }
    CloseChunkTransaction(false);
    try {
        Replay();
    } catch (...) {
        // The next chunk starts afresh whatever became of this one.
        FChunkRowLimit = FirstChunkRows;
        ClearChunk();
        throw;
    }
    FChunkRowLimit = FirstChunkRows;
    ClearChunk();
}

// A refused chunk is copied again in halves, so that the records around a refused one
// still go through COPY; a part of a hundred records or fewer that the target refuses
// goes through the statement road, which finds the refused records themselves.
void TCopyExecutor::Replay() {
    ++FReplayedChunks;
    TLog::GetLogger().Debug(QStringLiteral("TCopyExecutor: the target refused a chunk of ") +
                            QString::number(FChunkRows) +
                            QStringLiteral(" records; copying it again in parts"));
    if (int(FLines.size()) != FChunkRows + 1)
        throw TException(QStringLiteral("TCopyExecutor: the chunk holds %1 records, not %2")
                             .arg(FLines.size() - 1)
                             .arg(FChunkRows));
    ReplayRows(0, FChunkRows);
}

void TCopyExecutor::ReplayRows(int first, int last) {
    if (last - first <= FirstChunkRows) {
        WriteThroughStatements(first, last);
        return;
    }
    const int middle = first + (last - first) / 2;
    for (const auto& [from, to] : {std::pair(first, middle), std::pair(middle, last)})
        if (!CopyRows(from, to))
            ReplayRows(from, to);
}

// One COPY of the chunk's records from first to last, in a transaction of its own;
// false when the target refused it, which leaves nothing of it behind.
bool TCopyExecutor::CopyRows(int first, int last) {
    BeginTransaction();
    try {
        TPgCopyIn copy(Connection(), ChunkCopySql());
        if (FBinaryChunk)
            copy.PutData(BinaryCopyHeader());
        constexpr qsizetype Piece = 1024 * 1024;
        const qsizetype end = FLines[size_t(last)];
        for (qsizetype at = FLines[size_t(first)]; at < end; at += Piece)
            copy.PutData(FStore.Read(at, std::min(Piece, end - at)));
        if (FBinaryChunk)
            copy.PutData(BinaryCopyTrailer());
        copy.End();
        FCopiedRows = last - first;
        CountChunkRows(0, 0);
        ChunkCopied();
        CloseChunkTransaction(true);
    } catch (const TException& error) {
        const bool ends = EndsTheWork(error);
        if (!ConnectionLost())
            CloseChunkTransaction(false);
        if (ends)
            throw;
        return false;
    }
    FStoredRows += last - first;
    TakeChunkCounts();
    return true;
}

// A record of the chunk as the statement road takes it: text, NULL as std::nullopt.
// Binary values are written as text by the target; one it cannot write (a character
// its encoding lacks) refuses the record: its values for the rejected-row file and the
// server's message.
std::vector<std::optional<QString>> TCopyExecutor::RowValues(int row,
                                                             std::optional<TRejectedRow>& refused) {
    const qsizetype start = FLines[size_t(row)];
    const QByteArray data = FStore.Read(start, FLines[size_t(row) + 1] - start);
    if (!FBinaryChunk)
        return ParseCopyLine(QByteArrayView(data).chopped(1));
    qsizetype at = 0;
    const std::vector<std::optional<QByteArrayView>> values = ParseBinaryCopyRow(data, at);
    auto asText = [&](const std::vector<Oid>& types,
                      const std::vector<std::optional<QByteArrayView>>& some) {
        return InSavepoint(Connection(), QStringLiteral("rowferry_values"),
                           [&] { return BinaryValuesAsText(Connection(), types, some); });
    };
    try {
        return asText(FBinaryTypes, values);
    } catch (const TException& error) {
        if (EndsTheWork(error))
            throw;
        // Value by value, so that only the ones the target cannot write are told otherwise.
        QStringList texts;
        for (size_t c = 0; c < values.size(); ++c) {
            if (!values[c]) {
                texts << QString();
                continue;
            }
            try {
                texts << asText({FBinaryTypes[c]}, {values[c]}).front().value_or(QString());
            } catch (const TException& valueError) {
                if (EndsTheWork(valueError))
                    throw;
                texts << BinaryValueForFile(FBinaryTypes[c], *values[c]);
            }
        }
        refused = TRejectedRow{texts, error.Message()};
        return {};
    }
}

// The records from first to last through the statement road, from their COPY data and
// the source texts that differ from it.
void TCopyExecutor::WriteThroughStatements(int first, int last) {
    std::unique_ptr<TDBWriteExecutor> road = NewReplayExecutor();
    road->SetSqlCreator(FSqlCreator);
    road->SetFieldNames(FFieldNames);
    road->SetConnection(FConnection);
    road->Start();
    // What the road stored counts even when the connection goes on the way.
    struct TStoredCount {
        TCopyExecutor& Copy;
        const TDBWriteExecutor& Road;
        ~TStoredCount() {
            Copy.FStoredRows += Road.StoredRows();
            Copy.FUpdatedRows += Road.UpdatedRows();
            Copy.FInsertedRows += Road.InsertedRows();
        }
    } stored{*this, *road};
    auto collect = [&] {
        for (TRejectedRow& row : road->TakeRejectedRows())
            FRejected.push_back(std::move(row));
    };
    auto changed = std::lower_bound(
        FChanged.begin(), FChanged.end(), first,
        [](const TChangedValue& value, int row) { return value.Row < row; });
    for (int row = first; row < last; ++row) {
        std::optional<TRejectedRow> refused;
        std::vector<std::optional<QString>> values = RowValues(row, refused);
        for (; changed != FChanged.end() && changed->Row == row; ++changed)
            if (!refused)
                values[size_t(changed->Column)] = changed->Source;
        if (refused) {
            FRejected.push_back(std::move(*refused));
            continue;
        }
        QStringList source;
        road->ClearRecord();
        for (size_t c = 0; c < values.size(); ++c) {
            source << (values[c] ? *values[c] : QString());
            road->SetValue(row, int(c), source.back());
        }
        try {
            road->Write(row);
        } catch (const TException& error) {
            if (EndsTheWork(error))
                throw;
            FRejected.push_back({source, error.Message()});
        }
        collect();
    }
    road->Finish();
    collect();
    if (!road->FailureText().isEmpty())
        FFailureText = road->FailureText();
}

void TCopyExecutor::CountChunkRows(int updated, int inserted) {
    FChunkUpdated = updated;
    FChunkInserted = inserted;
}

// The chunk's counts hold once it is committed.
void TCopyExecutor::TakeChunkCounts() {
    FUpdatedRows += std::exchange(FChunkUpdated, 0);
    FInsertedRows += std::exchange(FChunkInserted, 0);
}

void TCopyExecutor::ClearChunk() {
    FStore.Clear();
    FLines.clear();
    FChunkRows = 0;
    FChanged.clear();
}

std::vector<TRejectedRow> TCopyExecutor::TakeRejectedRows() {
    return std::exchange(FRejected, {});
}
