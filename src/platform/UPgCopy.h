#pragma once

#include "platform/UPgParams.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

class TPgConnection;

// Appends one row in COPY's text format: values escaped, std::nullopt as \N, a line feed.
void AppendCopyRow(QByteArray& out, const TPgParams& values);
// Appends one value in COPY's text format, as UTF-8, escaped; no separator.
void AppendCopyValue(QByteArray& out, QStringView value);
// The same into memory of at least CopyValueRoom(value) bytes; answers the end.
char* WriteCopyValue(char* to, QStringView value);
// UTF-8 text into the copy format, escaped, into memory of at least twice its size;
// answers the end.
char* WriteCopyBytes(char* to, QByteArrayView text);
// Bytes that one value can take in the copy format: three per UTF-16 unit at most.
inline qsizetype CopyValueRoom(QStringView value) {
    return value.size() * 3;
}
// The values of one line of COPY's text format (without its line feed), \N as std::nullopt.
std::vector<std::optional<QString>> ParseCopyLine(QByteArrayView line);

// Rows for "COPY ... FROM STDIN" (text format), gathered into blocks that go on to the
// server once they hold the block size. The copy owns the connection until End or
// Abort: no other statement may run on it meanwhile. A copy that is neither ended nor
// aborted is aborted when it dies, so the connection stays usable.
class TPgCopyInput {
public:
    virtual ~TPgCopyInput() = default;
    TPgCopyInput(const TPgCopyInput&) = delete;
    TPgCopyInput& operator=(const TPgCopyInput&) = delete;

    // One row: each value escaped for the text format, std::nullopt written as NULL.
    void PutRow(const TPgParams& values);
    // Data already in the copy format (whole lines, each ending in a line feed).
    void PutData(QByteArrayView data);
    // Sends what is left and finishes; answers the rows the server took. Raises the
    // server's message when it refused the data (then nothing of this copy is stored).
    virtual qint64 End() = 0;
    // Gives up; the server discards every row of this copy.
    virtual void Abort(const QString& reason) = 0;
    bool IsActive() const { return FActive; }

protected:
    explicit TPgCopyInput(qsizetype blockSize) : FBlockSize(blockSize) {}
    // Passes FBlock on, which holds the block size or more.
    virtual void BlockFull() = 0;
    // Raises when the copy has ended.
    void CheckActive() const;

    QByteArray FBlock;
    bool FActive = false;

private:
    qsizetype FBlockSize;
};

// Feeds the rows to the server from the calling thread.
class TPgCopyIn : public TPgCopyInput {
public:
    // copySql is the whole statement, names quoted by the caller, e.g.
    // COPY "s"."t" ("a","b") FROM STDIN.
    TPgCopyIn(TPgConnection& connection, const QString& copySql);
    ~TPgCopyIn() override;

    qint64 End() override;
    void Abort(const QString& reason) override;

private:
    void BlockFull() override;
    void Flush();
    void Send(QByteArrayView data);
    qint64 Finish(const char* failReason);

    TPgConnection& FConnection;
};

// Reads the rows of "COPY ... TO STDOUT" one line at a time. Leaving it before
// the end cancels the rest of the copy, so the connection stays usable.
class TPgCopyOut {
public:
    TPgCopyOut(TPgConnection& connection, const QString& copySql);
    ~TPgCopyOut();
    TPgCopyOut(const TPgCopyOut&) = delete;
    TPgCopyOut& operator=(const TPgCopyOut&) = delete;

    // The next line (with its line feed); false at the end. Raises on failure.
    bool GetLine(QByteArray& line);
    // The same where libpq put it, valid until the next call or the copy's end.
    bool GetLine(QByteArrayView& line);
    bool IsActive() const { return FActive; }
    qint64 RowsCopied() const { return FRows; }

private:
    void FreeLine();

    TPgConnection& FConnection;
    char* FLine = nullptr;
    bool FActive = false;
    qint64 FRows = 0;
};
