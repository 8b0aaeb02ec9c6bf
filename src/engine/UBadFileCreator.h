#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class TDataReader;
class TTxtWriter;

// The rejected-row file of one item: comma-separated, UTF-8 with a byte-order mark,
// one line per rejected record. It is created on the first rejected record (an earlier
// file of that name becomes its ".bak") and deleted again when it stays empty.
// Failures only reach the debug log: a copy goes on without its rejected-row file.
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

private:
    QString FFileName;
    bool FHasContent = false;
    bool FIsOpen = false;
    TDataReader* FReader = nullptr;
    std::unique_ptr<TTxtWriter> FWriter;
    int FColumnCount = 0;
};
