#pragma once

#include "engine/UFileWriter.h"

#include <QFile>
#include <memory>

// A file writer that writes text lines in the chosen encoding. The file is open
// from OpenFile (called by BeforeWork) to AfterWork.
class TFlatFileWriter : public TFileWriter {
public:
    ~TFlatFileWriter() override;

    void AfterWork() override;

    // Creates the file's folders, keeps an earlier file of the same name as ".bak",
    // creates the file and writes the byte-order mark of the encoding. A name that
    // is a folder or another non-regular file is refused.
    void OpenFile();
    void WriteBom();
    // Writes text as it is (no line end is added) in the file's encoding:
    // "ANSI" and names holding "UTF-8" as UTF-8, "Unicode Big Endian" as UTF-16
    // big-endian, anything else as UTF-16 little-endian.
    void WriteText(const QString& text);

protected:
    QString& Line() { return FLine; }

private:
    void WriteBytes(const QByteArray& bytes);

    QString FLine;
    std::unique_ptr<QFile> FStream;
};
