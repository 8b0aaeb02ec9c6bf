/*
 * Writes encoded text to a file by two paths. OpenFile resolves the encoding, moves an earlier
 * file aside as ".bak", opens the new file unbuffered and writes the byte-order mark. WriteRecord
 * then gathers encoded records in FPending and sends them out in blocks of about 64 KiB, while
 * WriteText and WriteBytes go straight to the file. AfterWork drains the last block and closes the
 * file. A block that fails is cut back off, so FStoredRows counts complete records only.
 */
#include "engine/UFlatFileWriter.h"

#include "app/UException.h"
#include "platform/UWholeWrite.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString CannotWrite(const QString& fileName, const QString& reason) {
    return QStringLiteral("Cannot write \"%1\": %2").arg(fileName, reason);
}
// Records of this many bytes go to the file at once.
constexpr qsizetype RecordBlockBytes = 64 * 1024;
} // namespace

TFlatFileWriter::~TFlatFileWriter() = default;

void TFlatFileWriter::AfterWork() {
    if (!FStream)
        return;
    // Even when the last block fails, the file is closed before the error is raised, so AfterWork
    // never leaves a stream open.
    try {
        FlushRecords();
    } catch (...) {
        FStream.reset();
        throw;
    }
    const bool flushed = FStream->flush();
    // The error text is read before reset destroys the QFile that holds it.
    const QString error = FStream->errorString();
    FStream.reset();
    if (!flushed)
        throw TException(CannotWrite(ExpandedFileName(), error));
}

// Drains pending records and closes the file as AfterWork does; only AfterWork's own error is
// dropped.
void TFlatFileWriter::AbandonWork() {
    try {
        AfterWork();
    } catch (const std::exception&) {
        // The failure that ended the work is the one to report.
    }
}

void TFlatFileWriter::WriteRecord(const QString& text) {
    // Both the encoding and the stream must be present. OpenFile sets the encoding before it opens
    // the stream, so an OpenFile that fails partway can leave one without the other.
    if (!FTextEncoding || !FStream)
        throw TException(QStringLiteral("File is not open: ") + ExpandedFileName());
    // A character the encoding lacks refuses this record alone.
    FPending += FTextEncoding->Encode(text);
    ++FPendingRows;
    // The check runs after appending, so a block goes out once it reaches 65536 bytes and can
    // exceed that by up to one record.
    if (FPending.size() >= RecordBlockBytes)
        FlushRecords();
}

void TFlatFileWriter::FlushRecords() {
    if (FPending.isEmpty())
        return;
    // The position before the block is kept so a partly written block can be truncated back to it.
    const qint64 start = FStream->pos();
    const bool written = WriteWhole(*FStream, FPending);
    FPending.clear();
    // The pending buffer and count are cleared before the failure check, so a lost block's records
    // count neither as pending nor as stored.
    const int rows = std::exchange(FPendingRows, 0);
    if (!written) {
        FBroken = true;
        const QString error = FStream->errorString();
        // Part of a record would be a broken statement or line.
        FStream->resize(start);
        throw TException(CannotWrite(ExpandedFileName(), error) +
                         QStringLiteral("; it ends after %1 records.").arg(FStoredRows));
    }
    // Rows count as stored only once their whole block is written.
    FStoredRows += rows;
}

TTextEncoding RequireTextEncoding(const QString& name) {
    std::optional<TTextEncoding> encoding = TTextEncoding::Find(name);
    if (!encoding)
        throw TException(QStringLiteral("\"%1\" is no encoding known here (UTF-8, UTF-8 + BOM, "
                                        "Unicode, latin1, windows-1252, ...).")
                             .arg(name));
    return *encoding;
}

void TFlatFileWriter::OpenFile() {
    // Any earlier stream is closed first, so an error below leaves no file open.
    FStream.reset();
    // An unknown encoding stops the copy before an earlier file is moved aside.
    FTextEncoding = RequireTextEncoding(Encoding());
    const QString fileName = ExpandedFileName();
    const QFileInfo info(fileName);
    if (!QDir().mkpath(info.absolutePath()))
        throw TException(QStringLiteral("Cannot create folder ") + info.absolutePath());
    // Only a regular file is moved aside: renaming a folder or a device named by
    // mistake would move something that is not ours.
    if (info.isDir())
        throw TException(QLatin1Char('"') + fileName +
                         QStringLiteral("\" is a folder; name a file to write."));
    if (info.exists() && !info.isFile())
        throw TException(QLatin1Char('"') + fileName +
                         QStringLiteral("\" is not a regular file; name a file to write."));
    if (info.exists()) {
        const QString backup = fileName + QStringLiteral(".bak");
        // The old backup is removed first because QFile::rename does not overwrite an existing
        // file.
        QFile::remove(backup);
        QFile existing(fileName);
        if (!existing.rename(backup))
            throw TException(QStringLiteral("Cannot rename \"%1\" to \"%2\": %3")
                                 .arg(fileName, backup, existing.errorString()));
    }
    // Counters and the broken flag start fresh for each opened file.
    FPending.clear();
    FPendingRows = 0;
    FStoredRows = 0;
    FBroken = false;
    auto stream = std::make_unique<QFile>(fileName);
    // Rows (and rejected rows) are their owner's to read.
    if (!stream->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered,
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw TException(CannotWrite(fileName, stream->errorString()));
    // FStream is set only after a successful open, so a failed open leaves the writer with no
    // stream.
    FStream = std::move(stream);
    WriteBom();
}

QString TFlatFileWriter::EncodingName() const {
    // Empty until OpenFile has resolved an encoding.
    return FTextEncoding ? QString::fromLatin1(FTextEncoding->Codec()) : QString();
}

void TFlatFileWriter::WriteBom() {
    // An encoding with no byte-order mark writes nothing here.
    if (FTextEncoding && !FTextEncoding->Bom().isEmpty())
        WriteBytes(FTextEncoding->Bom());
}

void TFlatFileWriter::WriteText(const QString& text) {
    if (!FTextEncoding)
        throw TException(QStringLiteral("File is not open: ") + ExpandedFileName());
    WriteBytes(FTextEncoding->Encode(text));
}

void TFlatFileWriter::Flush() {
    // With no open stream there is nothing to hand over, so nothing happens.
    if (FStream && !FStream->flush())
        throw TException(FStream->errorString());
}

void TFlatFileWriter::WriteBytes(const QByteArray& bytes) {
    if (!FStream)
        throw TException(QStringLiteral("File is not open: ") + ExpandedFileName());
    // WriteBytes bypasses FPending, so text written directly while records are pending lands in
    // the file ahead of those records.
    if (!WriteWhole(*FStream, bytes))
        throw TException(CannotWrite(ExpandedFileName(), FStream->errorString()));
}
