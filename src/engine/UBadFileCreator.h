#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class TDataReader;
class TTxtWriter;

// The rejected-row file of one item: comma-separated, UTF-8 with a byte-order mark, one
// record per rejected record, each value quoted so that line breaks stay inside it. It is
// created on the first rejected record (an earlier file of that name becomes its ".bak")
// and deleted again when it stays empty. Each record reaches the file before the next;
// when the file cannot be created or written, the copy goes on and Finish logs, at error
// level, why and how many rejected records were not saved.
class TBadFileCreator {
public:
    TBadFileCreator();
    ~TBadFileCreator();

    void Init(TDataReader& reader);
    void StartCreate();
    void Open();
    // Writes the reader's current record.
    void WriteRecord();
    // Writes one rejected record's values, a NULL value as a null QString.
    void WriteValues(const QStringList& values);
    void Finish();

    const QString& FileName() const { return FFileName; }
    bool HasContent() const { return FHasContent; }
    bool IsOpen() const { return FIsOpen; }
    // Rejected records that did not reach the file in this item.
    int UnsavedCount() const { return FUnsaved; }

private:
    // Counts a record the file did not get, keeping the first reason.
    void Lost(const QString& reason);

    QString FFileName;
    int FUnsaved = 0;
    QString FFailure;
    bool FHasContent = false;
    bool FIsOpen = false;
    TDataReader* FReader = nullptr;
    std::unique_ptr<TTxtWriter> FWriter;
    int FColumnCount = 0;
};
