#pragma once

#include "session/USessionExecutor.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>

class TBatchOutputer;
class TConvertOutputer;
class TConvertSession;
class TGridDataConverter;

// Runs a convert session item by item with one converter: configures the item, copies
// it, finishes it, and reports every item's result and a summary. A failing item is
// reported and the run goes on with the next.
class TConvertSessionExecutor : public TSessionExecutor {
public:
    TConvertSessionExecutor();
    ~TConvertSessionExecutor() override;

    // Raises the cast error for a session that is no convert session.
    void SetSession(TTaskSession* session) override;
    bool Execute() override;
    // Ends the running item before its next record; no further item starts.
    void Stop() override;
    virtual void Convert();

    // Not owned; optional.
    void SetBatchOutputer(TBatchOutputer* outputer) { FBatchOutputer = outputer; }
    // Called after every record of every item (a command-line run looks for signals).
    void SetAfterRecordHook(std::function<void()> hook);
    TGridDataConverter& Converter() const { return *FConverter; }

    // The results of the last run.
    int TotalRecords() const { return FTotalRecords; }
    const QStringList& SucceededItems() const { return FSucceeded; }
    // Items that failed, converted only partly, or were stopped.
    const QStringList& FailedItems() const { return FFailed; }
    // Items that failed as a whole (not only some of their rows).
    int FailedItemCount() const { return FFailedCount; }
    bool RunFailed() const { return FRunFailed; }

private:
    void DumpRecent();
    void Report(const QString& text);
    void HandleConvertFailure(const QString& message, const QString& name);
    void HandleFailure(const QString& message, const QString& where);
    void ReportBatchRow(const QString& result);
    void Output(const QString& text);
    void ConvertItem(int index);
    // Finishes a writer that items shared when the item meant to finish it did not.
    void FinishSharedWriter();
    void FinishRun();
    // Puts the warnings logged since the last call into the run's output.
    void OutputWarnings();

    // Stop may come from another thread than the run's.
    std::atomic<bool> FStopRequested = false;
    int FItemCount = 0;
    int FTotalRecords = 0;
    TConvertSession* FConvertSession = nullptr;
    std::unique_ptr<TGridDataConverter> FConverter;
    TConvertOutputer* FConvertOutputer = nullptr;
    TBatchOutputer* FBatchOutputer = nullptr;
    int FEntered = 0;
    int FFailedCount = 0;
    bool FRunFailed = false;
    QStringList FSucceeded;
    QStringList FFailed;
    QStringList FItemNames; // by the items' place in the run, for what fails after them
    class TWarnings;
    std::unique_ptr<TWarnings> FWarnings;
};
