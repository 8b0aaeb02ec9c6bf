#include "engine/UFlatFileWriter.h"

#include "app/UException.h"

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>

namespace {
const QString UnicodeBigEndian = QStringLiteral("Unicode Big Endian");

QStringConverter::Encoding TextEncoding(const QString& encoding) {
    // The system code page ("ANSI") is UTF-8 here.
    if (encoding == QLatin1String("ANSI") || encoding.contains(QLatin1String("UTF-8")))
        return QStringConverter::Utf8;
    if (encoding == UnicodeBigEndian)
        return QStringConverter::Utf16BE;
    return QStringConverter::Utf16LE;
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
        throw TException(error);
}

void TFlatFileWriter::OpenFile() {
    FStream.reset();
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
            throw TException(existing.errorString());
    }
    auto stream = std::make_unique<QFile>(fileName);
    if (!stream->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw TException(stream->errorString());
    FStream = std::move(stream);
    WriteBom();
}

void TFlatFileWriter::WriteBom() {
    const QString& encoding = Encoding();
    if (encoding == QLatin1String("UTF-8 + BOM"))
        WriteBytes(QByteArray("\xEF\xBB\xBF"));
    else if (encoding == QLatin1String("Unicode"))
        WriteBytes(QByteArray("\xFF\xFE"));
    else if (encoding == UnicodeBigEndian)
        WriteBytes(QByteArray("\xFE\xFF"));
}

void TFlatFileWriter::WriteText(const QString& text) {
    QStringEncoder encoder(TextEncoding(Encoding()));
    WriteBytes(encoder.encode(text));
}

void TFlatFileWriter::WriteBytes(const QByteArray& bytes) {
    if (!FStream)
        throw TException(QStringLiteral("File is not open: ") + ExpandedFileName());
    if (FStream->write(bytes) != bytes.size())
        throw TException(FStream->errorString());
}
