/*
 * Runs a convert session's items in order through one grid-data converter and turns each item's
 * outcome into output lines, batch rows and the succeeded and failed name lists. Execute resets
 * the failure flag, dumps the session in window mode, checks the session, item count and outputer,
 * binds the convert outputer to the converter's status, then calls Convert. Convert drives each
 * item through ConfigOne, the converter and AfterConvertOne, then finishes the shared writer and
 * the run-wide steps and reports a summary. Warnings logged from any thread during Convert are
 * gathered by a TWarnings appender and flushed into the output between steps.
 */
#include "session/UConvertSessionExecutor.h"

#include "app/UApp.h"
#include "app/UConfigSettings.h"
#include "app/UException.h"
#include "app/ULogger.h"
#include "engine/UBatchOutputer.h"
#include "engine/UConvertOutputer.h"
#include "engine/UExceptionMessage.h"
#include "engine/UGridDataConverter.h"
#include "platform/UAppPaths.h"
#include "session/UConvertItem.h"
#include "session/UConvertSession.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestOptions.h"
#include "session/USourceOptions.h"
#include "session/USourceSetOptions.h"

#include <QFile>
#include <algorithm>
#include <mutex>
#include <utility>

namespace {
void Debug(const QString& text) {
    TLog::GetLogger().Debug(text);
}

// An item's failure as the log tells it; a lock wait that timed out says what it means.
QString FailureMessage(const std::exception& error) {
    const QString message = ExceptionMessage(error);
    // Only a TException whose SQL state is 55P03 gets the explanation; a message that already says
    // "locked longer than" is returned unchanged, so the explanation is never given twice.
    const auto* failure = dynamic_cast<const TException*>(&error);
    if (!failure || failure->SqlState() != QLatin1String("55P03") ||
        message.contains(QLatin1String("locked longer than")))
        return message;
    // The prefix names the configured wait, e.g. with LockTimeout 30 it reads "...longer than the
    // 30 s that the copy waits for a lock...", followed by the original message.
    return QStringLiteral("Another session kept a table of this copy locked longer than the %1 s "
                          "that the copy waits for a lock (\"LockTimeout\" of [DBWrite] in "
                          "config.ini): ")
               .arg(TConfigSettings::LockTimeout()) +
           message;
}
} // namespace

// Warnings of the steps a run goes through (a table made without what its source has,
// a key that can not be made) belong in the run's output; they may come from any thread.
class TConvertSessionExecutor::TWarnings : public TLogAppender {
public:
    // Registers itself with the logger for as long as it lives and removes itself in the
    // destructor; Convert creates it before the items and resets it after, so only this run's
    // warnings are caught.
    TWarnings() {
        SetThreshold(LOG_WARN);
        TLog::GetLogger().AddAppender(this);
    }
    ~TWarnings() override { TLog::GetLogger().RemoveAppender(this); }
    // Keeps only lines that start with the warning tag, with the tag cut off; the lock is needed
    // because Append may run on other threads while Take runs on the run's thread.
    void Append(const QString& text) override {
        const QString tag = LogLevelTag(LOG_WARN);
        if (!text.startsWith(tag))
            return;
        std::lock_guard lock(FLock);
        FTexts << text.mid(tag.size());
    }
    // Swaps the list out under the lock, so each warning is handed out once and the list starts
    // empty again.
    QStringList Take() {
        std::lock_guard lock(FLock);
        return std::exchange(FTexts, {});
    }

private:
    std::mutex FLock;
    QStringList FTexts;
};

// One converter serves every run of this executor; SetSession points it at the session's item.
TConvertSessionExecutor::TConvertSessionExecutor()
    : FConverter(std::make_unique<TGridDataConverter>()) {}

TConvertSessionExecutor::~TConvertSessionExecutor() = default;

void TConvertSessionExecutor::OutputWarnings() {
    // FWarnings is null outside Convert, so calls there do nothing.
    if (FWarnings)
        for (const QString& text : FWarnings->Take())
            Output(text);
}

void TConvertSessionExecutor::SetSession(TTaskSession* session) {
    TSessionExecutor::SetSession(session);
    // A null session clears both pointers; the cast throws for a session that is no convert
    // session, after the base class has already taken it.
    FConvertSession = session ? &CheckedCast<TConvertSession>(*session) : nullptr;
    FConverter->SetItem(FConvertSession ? &FConvertSession->ConvertItem() : nullptr);
}

void TConvertSessionExecutor::Output(const QString& text) {
    // Text is dropped silently when no outputer is set.
    if (Outputer())
        Outputer()->Output(text);
}

void TConvertSessionExecutor::Report(const QString& text) {
    // Report writes the same text to the run's output and the debug log.
    Output(text);
    Debug(text);
}

bool TConvertSessionExecutor::Execute() {
    // FRunFailed tells only of errors that escape the checks or Convert; failures of single items
    // are kept in FFailed instead.
    FRunFailed = false;
    DumpRecent();
    bool result = true;
    try {
        if (!FConvertSession)
            throw TException(QStringLiteral("TConvertSessionExecutor.Execute: no session."));
        FItemCount = FConvertSession->ItemCount();
        // Nothing copied is no success.
        if (FItemCount == 0)
            throw TException(QStringLiteral("The session names no table to copy."));
        // The batch outputer is reset and given the total before the outputer check, so its total
        // is set even if the run then fails for lack of an outputer.
        if (FBatchOutputer) {
            FBatchOutputer->Reset();
            FBatchOutputer->SetTotal(FItemCount);
        }
        if (!Outputer())
            throw TException(QStringLiteral("TConvertSessionExecutor.Execute: no outputer."));
        // The cast throws when the outputer is no convert outputer; that is caught below like any
        // other failure of the run.
        FConvertOutputer = &CheckedCast<TConvertOutputer>(*Outputer());
        // The outputer reads progress from the converter's status object, which lives as long as
        // the converter.
        FConvertOutputer->SetStatus(&FConverter->Status());
        FConvertOutputer->Bind();
        Convert();
    } catch (const std::exception& error) {
        const QString message = ExceptionMessage(error);
        FRunFailed = true;
        result = false;
        // Output can itself throw, since the outputer may be what failed; the error log line below
        // runs either way.
        try {
            Output(message);
        } catch (const std::exception&) {
            // The error log below still has it.
        }
        TLog::GetLogger().Error(QStringLiteral("In TConvertSessionExecutor.Execute, ") + message);
    }
    // Runs after success and after failure alike.
    TExceptionStat::ReportCollected(QStringLiteral("Convert Has Exception."));
    return result;
}

void TConvertSessionExecutor::DumpRecent() {
    // The dump only happens in window mode with a session; every failure in it is logged at debug
    // level and never stops the run.
    if (!TApp::IsWindowMode() || !FConvertSession)
        return;
    QString path;
    // This first try only checks the file can be created (Truncate empties any old one); if it
    // fails, no dump is attempted.
    try {
        path = AppDataFolder() + QStringLiteral("/recent.") + FConvertSession->DefaultExt();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw TException(file.errorString());
    } catch (const std::exception& error) {
        Debug(QStringLiteral("Cannot create template session file \"") + path +
              QStringLiteral("\": ") + ExceptionMessage(error));
        return;
    }
    try {
        // The session writes its own file; it is then read back whole and logged as UTF-8 text.
        FConvertSession->WriteToFile(path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw TException(file.errorString());
        Debug(QString::fromUtf8(file.readAll()));
    } catch (const std::exception& error) {
        Debug(QStringLiteral("Cannot dump session file: ") + ExceptionMessage(error));
    }
}

void TConvertSessionExecutor::Convert() {
    const QString noun = FConvertSession->ConvertTypeOptions().ItemNoun();
    // Counters and lists are reset here, so the getters always describe the last run.
    FTotalRecords = 0;
    FEntered = 0;
    FFailedCount = 0;
    FFailed.clear();
    FSucceeded.clear();
    FItemNames.clear();
    Report(QStringLiteral("Start Convert"));
    FWarnings = std::make_unique<TWarnings>();
    try {
        // A failure of BeforeConvertAll is reported and logged, but the items still run.
        FConvertSession->BeforeConvertAll();
    } catch (const std::exception& error) {
        Output(ExceptionMessage(error));
        TLog::GetLogger().Error(ExceptionMessage(error));
    }
    // The stop flag is checked before each item; a Stop during an item lets ConvertItem finish its
    // bookkeeping for that item.
    for (int index = 0; index < FItemCount && !FStopRequested; ++index) {
        OutputWarnings();
        ConvertItem(index);
    }
    // The shared writer is finished before FinishRun, so rows refused there are already out of
    // FTotalRecords and in FFailed when the summary is written.
    FinishSharedWriter();
    FinishRun();
    OutputWarnings();
    FWarnings.reset();
    // Cleared so the next run is not stopped by this run's request.
    FStopRequested = false;
    Report(QStringLiteral("Total Convert Records: ") + QString::number(FTotalRecords));
    Report(QStringLiteral("End Convert"));
    // The summary is only written for more than one item; e.g. 5 items, stopped after 3 entered
    // with 1 failed, reports Total 5, Converted 3, Succeeded 2, Failed (partly) 1.
    if (FItemCount > 1) {
        const int failed = int(FFailed.size());
        Report(QStringLiteral("Total %1 %2").arg(FItemCount).arg(noun));
        Report(QStringLiteral("Converted %1 %2").arg(FEntered).arg(noun));
        Report(QStringLiteral("Succeeded %1 %2").arg(FEntered - failed).arg(noun));
        Report(QStringLiteral("Failed (partly) %1 %2").arg(failed).arg(noun));
        if (failed > 0) {
            Report(QStringLiteral("Failed (partly) ") + noun + QLatin1Char(':'));
            for (const QString& name : FFailed)
                Report(name);
        }
    }
    if (FBatchOutputer)
        FBatchOutputer->AllDone(FTotalRecords);
    // AfterConvert only receives the names that ended up succeeded, after FinishRun may have moved
    // some to failed.
    FConvertSession->SourceSetOptions().AfterConvert(FSucceeded);
}

void TConvertSessionExecutor::ConvertItem(int index) {
    // FEntered counts every item that started, including those that fail in ConfigOne.
    ++FEntered;
    QString name;
    try {
        FConvertSession->ConfigOne(index);
        name = FConvertSession->SourceSetOptions().SourceOptions().GetLongName();
    } catch (const std::exception& error) {
        HandleFailure(FailureMessage(error), QStringLiteral("ConvertSession.ConfigOne(") +
                                                   QString::number(index) + QLatin1Char(')'));
        if (name.isEmpty()) {
            // The item never got as far as its source: named by its table and position.
            const QString table = FConvertSession->ItemName(index);
            name = (table.isEmpty() ? QString() : QStringLiteral("Table: ") + table + QStringLiteral(", ")) +
                   QStringLiteral("Item on index: ") + QString::number(index);
        }
        FFailed << name;
        ++FFailedCount;
        return;
    }
    // FItemNames is padded so an item's name sits at its index; an item that failed in ConfigOne
    // leaves an empty entry, so a run failure naming it counts as belonging to no item.
    while (FItemNames.size() <= index)
        FItemNames << QString();
    FItemNames[index] = name;
    OutputWarnings();
    const TConvertStatus& status = FConverter->Status();
    // An item that cannot convert skips the copy and only goes through AfterConvertOne.
    const bool converts = FConvertSession->CanConvert();
    if (converts) {
        try {
            FConverter->Execute();
        } catch (const std::exception& error) {
            // The logged reason is the converter's current step when it set one, else the
            // exception text, with the number of records processed so far.
            const QString reason =
                FConverter->Step().isEmpty() ? ExceptionMessage(error) : FConverter->Step();
            Debug(QStringLiteral("MaybeExceptReason: %1 , DataIndex: %2. ")
                      .arg(reason)
                      .arg(FConverter->Processed()));
            HandleConvertFailure(FailureMessage(error), name);
            return;
        }
        // Finishing the writer failed: the rows it still held did not reach the target.
        if (status.Failed) {
            HandleConvertFailure(status.LastError, name);
            return;
        }
    }
    // What finishes the destination (its indexes and keys) failing leaves the item partly done.
    bool finished = true;
    try {
        FConvertSession->AfterConvertOne(index);
    } catch (const std::exception& error) {
        finished = false;
        Output(ExceptionMessage(error));
        TLog::GetLogger().Error(QStringLiteral("In ConvertSession.AfterConvertOne(") +
                                QString::number(index) + QStringLiteral("), ") +
                                ExceptionMessage(error));
    }
    // A non-converting item succeeds unless AfterConvertOne threw; it still gets a batch row.
    if (!converts) {
        (finished ? FSucceeded : FFailed) << name;
        ReportBatchRow(finished ? QStringLiteral("Success") : QStringLiteral("Partly"));
        return;
    }
    if (status.SourceRolledBack)
        Output(TConvertStatus::SourceRolledBackText());
    // Records of a converted item count toward the total even when the item ends up partly done.
    FTotalRecords += status.Current;
    // Any of these makes the item partly done: finishing threw, a stop was asked of the run or the
    // converter, the converter stopped, rows failed, or a stop reason was set; e.g. an item with 2
    // rejected rows adds its Current records but lands in FFailed.
    const bool partly = !finished || FStopRequested || FConverter->IsStopRequested() || status.Stopped ||
                        status.ErrorCount > 0 || !status.StopReason.isEmpty();
    if (partly)
        FFailed << name;
    else
        FSucceeded << name;
    ReportBatchRow(partly ? QStringLiteral("Partly") : QStringLiteral("Success"));
}

// What fails only once every item is in (links between the tables) leaves the run partly done.
// A failure that belongs to an item leaves that item partly done.
void TConvertSessionExecutor::FinishRun() {
    OutputWarnings();
    QList<TRunFailure> failures;
    try {
        // Each failure names the item's index in the run; a thrown exception is recorded with
        // index -1.
        failures = FConvertSession->AfterConvertAll();
    } catch (const std::exception& error) {
        failures << TRunFailure{-1, ExceptionMessage(error)};
    }
    bool ofNoItem = false;
    for (const TRunFailure& failure : failures) {
        Output(failure.Message);
        TLog::GetLogger().Error(failure.Message);
        // value() gives an empty name for -1, an index out of range or an item that never got a
        // name, and such failures are gathered under one entry.
        const QString name = FItemNames.value(failure.Item);
        if (name.isEmpty())
            ofNoItem = true;
        else if (FSucceeded.removeOne(name))
            FFailed << name;
    }
    if (ofNoItem)
        FFailed << QStringLiteral("Links between the tables");
}

void TConvertSessionExecutor::FinishSharedWriter() {
    TConvertItem& item = FConvertSession->ConvertItem();
    if (!item.HasOpenSharedWriter())
        return;
    // The records of the items before still wait in the writer.
    const QString name = QStringLiteral("To: ") + item.DestOptions()->GetLongName();
    try {
        // Each refused row's message is output; the items that sent them are not named, only the
        // destination.
        const std::vector<TRejectedRow> refused = item.FinishSharedWriter();
        for (const TRejectedRow& row : refused)
            Output(row.Message);
        if (!refused.empty()) {
            // Refused rows are taken out of the total, never below zero; e.g. 100 records with 3
            // refused leave 97.
            FTotalRecords = std::max(0, FTotalRecords - int(refused.size()));
            Output(QString::number(refused.size()) + QStringLiteral(" rows can not convert."));
            FFailed << name;
        }
    } catch (const std::exception& error) {
        // A thrown failure counts as a whole failure in FFailedCount, while refused rows only mark
        // the destination partly done.
        HandleFailure(ExceptionMessage(error), QStringLiteral("ConvertItem.FinishSharedWriter"));
        FFailed << name;
        ++FFailedCount;
    }
}

// The item failed midway: what it wrote before is still counted.
void TConvertSessionExecutor::HandleConvertFailure(const QString& message, const QString& name) {
    // HandleFailure also writes the item's "Failed" batch row.
    HandleFailure(message, QStringLiteral("GridDataConverter.Execute"));
    const TConvertStatus& status = FConverter->Status();
    const int written = status.Current;
    // A rolled-back item reports the rollback instead of a count of written records, and its keyed
    // counts are left out.
    if (status.RolledBack)
        Output(TConvertStatus::RolledBackText());
    else if (written > 0)
        Output(QStringLiteral("Records written by this item before it failed: ") +
               QString::number(written));
    if (!status.RolledBack && !status.KeyedCountsText().isEmpty())
        Output(status.KeyedCountsText());
    if (status.SourceRolledBack)
        Output(TConvertStatus::SourceRolledBackText());
    FTotalRecords += written;
    FFailed << name;
    ++FFailedCount;
}

void TConvertSessionExecutor::HandleFailure(const QString& message, const QString& where) {
    // Writes the failure lines, a hint when the trimmed message is exactly "I/O error 32", one
    // "Failed" batch row and an error log line.
    Output(QStringLiteral("Convert Failed"));
    Output(QStringLiteral("ConvertSessionExecutor.Convert ") + where +
           QStringLiteral(" Exception"));
    Output(message);
    if (message.trimmed() == QLatin1String("I/O error 32"))
        Output(QStringLiteral("Please close data file if it is opened in other application."));
    ReportBatchRow(QStringLiteral("Failed"));
    TLog::GetLogger().Error(QStringLiteral("In ") + where + QStringLiteral(", ") + message);
}

void TConvertSessionExecutor::ReportBatchRow(const QString& result) {
    // Without a batch outputer nothing is written; each call writes one complete row of source,
    // result, records and target.
    if (!FBatchOutputer)
        return;
    FBatchOutputer->ItemStart(FConvertSession->GetSourceName());
    FBatchOutputer->ItemResult(result);
    // A failed row carries no record count; others take Current from the converter's status.
    if (result != QLatin1String("Failed"))
        FBatchOutputer->ItemRecords(FConverter->Status().Current);
    FBatchOutputer->ItemTarget(FConvertSession->GetDestName());
}

void TConvertSessionExecutor::SetAfterRecordHook(std::function<void()> hook) {
    // The hook is kept by the converter and applies to every later run.
    FConverter->SetAfterRecordHook(std::move(hook));
}

void TConvertSessionExecutor::Stop() {
    // The atomic flag lets Stop come from another thread; the converter is told too, so the
    // running item ends before its next record.
    FStopRequested = true;
    FConverter->Stop();
    Output(QStringLiteral("Stopped"));
}
