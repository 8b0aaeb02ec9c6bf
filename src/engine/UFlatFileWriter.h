#pragma once

#include "engine/UFileWriter.h"
#include "platform/UTextEncoding.h"

#include <QFile>
#include <memory>

// A file writer that writes text lines in the chosen encoding. The file is open
// from OpenFile (called by BeforeWork) to AfterWork.
class TFlatFileWriter : public TFileWriter {
public:
    ~TFlatFileWriter() override;

    void AfterWork() override;
    // A file that could not take a block of records holds none: the work ends.
    bool TargetLost() const override { return FBroken; }
    // Records written to the file whole; the file never holds part of one.
    int StoredRows() const override { return FStoredRows; }
    void AbandonWork() override;

    // Creates the file's folders, keeps an earlier file of the same name as ".bak",
    // creates the file and writes the byte-order mark of the encoding. A name that
    // is a folder or another non-regular file is refused, and so is an encoding no
    // converter knows, before anything is touched.
    void OpenFile();
    void WriteBom();
    // The converter's name of the open file's encoding.
    QString EncodingName() const;
    // Writes text as it is (no line end is added) in the file's encoding (see
    // TTextEncoding); a character the encoding cannot hold fails the write.
    void WriteText(const QString& text);
    // Hands what is written so far to the file; raises the file's error when it fails.
    void Flush();
    // Writes one record's text. Records wait in memory and go out in blocks; a block the
    // file cannot take is cut off again, so the file ends after the records before it.
    void WriteRecord(const QString& text);

protected:
    QString& Line() { return FLine; }

private:
    void WriteBytes(const QByteArray& bytes);
    void FlushRecords();

    QString FLine;
    std::unique_ptr<QFile> FStream;
    std::optional<TTextEncoding> FTextEncoding;
    QByteArray FPending;
    int FPendingRows = 0;
    int FStoredRows = 0;
    bool FBroken = false;
};

// The encoding of that name; raises when no converter knows it.
TTextEncoding RequireTextEncoding(const QString& name);
