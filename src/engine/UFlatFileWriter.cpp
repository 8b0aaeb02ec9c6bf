#include "engine/UFlatFileWriter.h"

#include "app/UException.h"
#include "platform/UWholeWrite.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString CannotWrite(const QString& fileName, const QString& reason) {
    return QStringLiteral("Cannot write \"%1\": %2").arg(fileName, reason);
}
} // namespace

TFlatFileWriter::~TFlatFileWriter() = default;

void TFlatFileWriter::AfterWork() {
    if (!FStream)
        return;
    const bool flushed = FStream->flush();
    const QString error = FStream->errorString();
    FStream.reset();
    if (!flushed)
        throw TException(CannotWrite(ExpandedFileName(), error));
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
        QFile::remove(backup);
        QFile existing(fileName);
        if (!existing.rename(backup))
            throw TException(QStringLiteral("Cannot rename \"%1\" to \"%2\": %3")
                                 .arg(fileName, backup, existing.errorString()));
    }
    auto stream = std::make_unique<QFile>(fileName);
    // Rows (and rejected rows) are their owner's to read.
    if (!stream->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered,
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw TException(CannotWrite(fileName, stream->errorString()));
    FStream = std::move(stream);
    WriteBom();
}

void TFlatFileWriter::WriteBom() {
    if (FTextEncoding && !FTextEncoding->Bom().isEmpty())
        WriteBytes(FTextEncoding->Bom());
}

void TFlatFileWriter::WriteText(const QString& text) {
    if (!FTextEncoding)
        throw TException(QStringLiteral("File is not open: ") + ExpandedFileName());
    WriteBytes(FTextEncoding->Encode(text));
}

void TFlatFileWriter::Flush() {
    if (FStream && !FStream->flush())
        throw TException(FStream->errorString());
}

void TFlatFileWriter::WriteBytes(const QByteArray& bytes) {
    if (!FStream)
        throw TException(QStringLiteral("File is not open: ") + ExpandedFileName());
    if (!WriteWhole(*FStream, bytes))
        throw TException(CannotWrite(ExpandedFileName(), FStream->errorString()));
}
