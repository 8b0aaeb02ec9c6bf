#pragma once

#include "engine/UConvertStatus.h"

#include <atomic>
#include <exception>
#include <functional>

// The record loop of one copy: start, one step per record, end; it stops at the end of
// the expected records, at the error limit or on request, and keeps the error books.
class TIterativeConverter {
public:
    virtual ~TIterativeConverter() = default;

    virtual void Init();
    virtual void StartConvert();
    virtual void EndConvert();
    virtual void Finalize();
    virtual bool HasNext() = 0;
    virtual void Next() = 0;
    virtual void ConvertOneRecord() = 0;
    virtual bool NoTotal() const;
    virtual void CalcTotalRows() = 0;
    virtual int CurrentIndex() const = 0;
    // Called when Init, StartConvert or the loop failed, before Finalize: drops what is
    // half done. Base does nothing.
    virtual void Abandon();

    // Init, StartConvert, the loop and EndConvert; Finalize in every case. Failures of
    // Init and StartConvert pass to the caller; a record's failure is counted and the
    // loop goes on.
    bool Execute();
    // Ends the loop before the next record.
    void Stop() { FStopRequested = true; }
    bool IsStopRequested() const { return FStopRequested; }

    TConvertStatus& Status() { return FStatus; }
    const TConvertStatus& Status() const { return FStatus; }
    // 0 means no limit.
    int MaxErrors() const { return FMaxErrors; }
    void SetMaxErrors(int maxErrors) { FMaxErrors = maxErrors; }
    // The loop step in progress: "HasNext", "ConvertOneRecord", "DoAfterConvertOneRecord"
    // or "Next".
    const QString& Step() const { return FStep; }
    // Records passed through the loop in this run.
    int Processed() const { return FProcessed; }
    // Called after every record, so that a window stays responsive and can deliver Stop.
    void SetAfterRecordHook(std::function<void()> hook) { FAfterRecordHook = std::move(hook); }

protected:
    void DoAfterConvertOneRecord();
    bool IsStopped();
    // True when the failed records exceed the limit; the first time it says so, the stop
    // reason is set and reported.
    bool ErrorLimitExceeded();
    // Counts one failed record.
    void AddError() { ++FStatus.ErrorCount; }
    void RecordError(const QString& text, const QString& message);
    void IndexError(const QString& message);

private:
    void RunLoop();

    std::atomic<bool> FStopRequested = false;
    int FMaxErrors = 0;
    TConvertStatus FStatus;
    int FErrorLogCount = 0;
    int FProcessed = 0;
    QString FStep;
    std::function<void()> FAfterRecordHook;
};
