/*
 * Drives one run of a converter. Execute calls Init, StartConvert, the record loop and EndConvert;
 * on any failure it marks the status failed, calls Abandon and then Finalize, and rethrows. Before
 * each record, RunLoop asks HasNext and IsStopped, and it notes the step in progress so a failure
 * can be placed. Progress, errors and the stop reason all go through FStatus, whose Fire calls
 * tell listeners.
 */
#include "engine/UIterativeConverter.h"

#include "app/ULogger.h"
#include "engine/UExceptionMessage.h"

#include <algorithm>

namespace {
// Only the first errors of a run go to the error log; LastError keeps the latest.
constexpr int LoggedErrorsPerRun = 5;
} // namespace

void TIterativeConverter::Init() {}

// The stop flag and the log quota are reset here, so a reused converter starts clean.
// CalcTotalRows runs before FStatus.Start, so the status already holds the total, or -1, when it
// starts.
void TIterativeConverter::StartConvert() {
    FStopRequested = false;
    FErrorLogCount = 0;
    CalcTotalRows();
    FStatus.Start();
}

void TIterativeConverter::EndConvert() {
    if (!FStopRequested)
        FStatus.UpdateTotal();
    FStatus.Stopped = FStopRequested;
    FStatus.End();
}

void TIterativeConverter::Finalize() {}

void TIterativeConverter::Abandon() {}

bool TIterativeConverter::NoTotal() const {
    return FStatus.Total == -1;
}

bool TIterativeConverter::Execute() {
    // A failure before StartConvert counts nothing of an earlier item.
    FStatus.Current = 0;
    try {
        Init();
        try {
            StartConvert();
        } catch (const std::exception& error) {
            // A StartConvert failure is reported with the record index before it leaves Execute;
            // an Init failure is not reported here.
            IndexError(ExceptionMessage(error));
            throw;
        }
        RunLoop();
        EndConvert();
    } catch (...) {
        FStatus.Failed = true;
        try {
            Abandon();
            Finalize();
        } catch (const std::exception& error) {
            // The first failure is the one to report.
            TLog::GetLogger().Debug(QStringLiteral("Finalize after a failure: ") +
                                    ExceptionMessage(error));
        }
        throw;
    }
    // On success Finalize runs here, and the failure path calls it itself, so it runs once either
    // way.
    Finalize();
    return true;
}

void TIterativeConverter::RunLoop() {
    FProcessed = 0;
    FStep = QStringLiteral("HasNext");
    while (HasNext() && !IsStopped()) {
        FStep = QStringLiteral("ConvertOneRecord");
        ConvertOneRecord();
        FStep = QStringLiteral("DoAfterConvertOneRecord");
        DoAfterConvertOneRecord();
        FStep = QStringLiteral("Next");
        Next();
        ++FProcessed;
        FStep = QStringLiteral("HasNext");
    }
}

bool TIterativeConverter::IsStopped() {
    if (FStopRequested)
        return true;
    if (ErrorLimitExceeded())
        return true;
    // With a known total, the loop ends once the index passes it: with Total 100 it stops when
    // CurrentIndex reaches 101.
    return !NoTotal() && FStatus.Total < CurrentIndex();
}

bool TIterativeConverter::ErrorLimitExceeded() {
    // A limit of 0 or less means no limit, and reaching the limit is allowed: with FMaxErrors 5,
    // the sixth failed record stops the run.
    if (FMaxErrors <= 0 || FStatus.ErrorCount <= FMaxErrors)
        return false;
    // An empty stop reason marks the first time, so the message is logged and FireStop sent once,
    // even though IsStopped keeps calling here.
    if (FStatus.StopReason.isEmpty()) {
        FStatus.StopReason = QStringLiteral("Maxinum error count (") +
                             QString::number(FMaxErrors) + QStringLiteral(") exceeded. ");
        TLog::GetLogger().Info(FStatus.StopReason);
        FStatus.FireStop();
    }
    return true;
}

void TIterativeConverter::DoAfterConvertOneRecord() {
    // Current counts the records that went through, not the failed ones: index 10 with 3 errors
    // shows 7, and max keeps it at 0 or above.
    FStatus.Current = std::max(0, CurrentIndex() - FStatus.ErrorCount);
    FStatus.FireProgress();
    if (FAfterRecordHook)
        FAfterRecordHook();
}

void TIterativeConverter::RecordError(const QString& text, const QString& message) {
    FStatus.LastError = text + QStringLiteral("\r\n") + message;
    FStatus.FireError();
    if (FErrorLogCount < LoggedErrorsPerRun) {
        TLog::GetLogger().Error(message);
        ++FErrorLogCount;
    }
}

void TIterativeConverter::IndexError(const QString& message) {
    FStatus.LastError =
        QStringLiteral("On record index ") + QString::number(CurrentIndex()) + QStringLiteral(", ") + message;
    FStatus.FireError();
    TLog::GetLogger().Error(message);
}
