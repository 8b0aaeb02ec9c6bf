#pragma once

class TBadFileCreator;
class TDataReader;
class TDataWriter;

// What the converter loop needs of the one item it copies; the session's convert
// item provides it. Reader, writer and rejected-row file stay the item's.
class TConvertItemContext {
public:
    virtual ~TConvertItemContext() = default;

    // Makes the reader and the writer.
    virtual void Prepare() = 0;
    virtual TDataReader& DataReader() = 0;
    virtual TDataWriter& DataWriter() = 0;
    virtual TBadFileCreator& BadFileCreator() = 0;
    // The error limit; 0 means none.
    virtual int GetErrorsToAllow() const = 0;
    // Runs once the reader is open: hands it to the rejected-row file and checks columns.
    virtual void DoAfterDataReaderOpen() = 0;
    // Several items write into one destination through one writer: only the first
    // starts it and only the last finishes it.
    virtual bool SharedDestination() const = 0;
    virtual bool FirstItem() const = 0;
    virtual bool LastItem() const = 0;
};
