/*
 * Shows a conversion's progress, and a batch of items, on the convert page. Calls that may come
 * from the worker thread only compute values, then hand closures to a TWindowRelay, so the widgets
 * and the monitor are touched on the window thread. The closures capture copies of status fields
 * rather than the status object. Bar moves go through SetProgress, and other changes through Post.
 * The batch outputer tracks the current item's name, target, result and record count on the worker
 * side, and writes one line per finished item into the convert outputer's log box.
 */
#include "ui/wizard/UProgressOutputers.h"

#include "engine/UConvertStatus.h"
#include "engine/UTickCount.h"
#include "engine/UTimeText.h"

#include <QPlainTextEdit>

namespace {
// Tolerates a null box, since Attach may be given no log box.
void AppendLine(QPlainTextEdit* box, const QString& text) {
    if (box)
        box->appendPlainText(text);
}
} // namespace

void TProgressConvertOutputer::Attach(QProgressBar* bar, QLabel* statusLabel,
                                      QPlainTextEdit* logBox, QLabel* percentLabel,
                                      QLabel* errorLabel) {
    FMonitor.Attach(bar, statusLabel, percentLabel, errorLabel);
    FLogBox = logBox;
}

void TProgressConvertOutputer::Reset() {
    FRelay.Post([this] {
        if (FLogBox)
            FLogBox->clear();
        FMonitor.Reset();
    }, true);
}

// Posts the text to the log box, then also hands it to the base outputer.
void TProgressConvertOutputer::Output(const QString& text) {
    FRelay.Post([this, text] { AppendLine(FLogBox, text); });
    TConvertOutputer::Output(text);
}

void TProgressConvertOutputer::ShowLine(const QString& text) {
    FRelay.Post([this, text] { AppendLine(FLogBox, text); });
}

void TProgressConvertOutputer::HandleError(const TConvertStatus& status) {
    Output(status.LastError);
}

// The start tick is read on the calling thread, so elapsed time counts from the event rather than
// from when the relay runs the closure.
void TProgressConvertOutputer::HandleStart(const TConvertStatus& status) {
    const int total = status.Total;
    const double start = TickCount();
    FRelay.Post([this, total, start] {
        FMonitor.StartTick = start;
        FMonitor.SetTotal(total);
        // The relay already limits how often the page is drawn.
        FMonitor.UpdateEvery = 1;
        FMonitor.Progress(0);
    }, true);
}

// Captures only the current count, so later updates carry their own values.
void TProgressConvertOutputer::HandleProgress(const TConvertStatus& status) {
    const int current = status.Current;
    FRelay.SetProgress([this, current] { FMonitor.Progress(current); });
}

// The summary reads like "120 records,    Elapsed: T.    ", then the source and target
// descriptions when both are set, the keyed counts, and the failed row count. Error text is set
// only when there is a last error or a stop reason. The summary also goes to the log through
// Output.
void TProgressConvertOutputer::HandleEnd(const TConvertStatus& status) {
    QString summary = QString::number(status.Current) + QStringLiteral(" records") +
                      QStringLiteral(",    Elapsed: ") + TimeText(status.Elapsed());
    if (!status.SourceDesc.isEmpty() && !status.TargetDesc.isEmpty())
        summary += QStringLiteral(".    ") + status.SourceDesc + QStringLiteral(",    ") +
                   status.TargetDesc;
    summary += QStringLiteral(".    ");
    if (!status.KeyedCountsText().isEmpty())
        summary += status.KeyedCountsText() + QStringLiteral("    ");
    if (status.ErrorCount > 0)
        summary += QString::number(status.ErrorCount) + QStringLiteral(" rows can not convert.");
    QString error;
    if (!status.LastError.isEmpty())
        error = QStringLiteral("Error, please see log.    ");
    error += status.StopReason;
    const int total = status.Total;
    const int current = status.Current;
    FRelay.Post([this, total, current, summary, error] {
        FMonitor.SetTotal(total);
        FMonitor.Finish(current);
        FMonitor.SetStatusText(summary);
        if (!error.isEmpty())
            FMonitor.SetErrorText(error);
    }, true);
    Output(summary);
}

// ---- tables

void TProgressBatchOutputer::Attach(QProgressBar* bar, QLabel* statusLabel, const QString& unit,
                                    QLabel* percentLabel, QLabel* errorLabel,
                                    TProgressConvertOutputer* lines) {
    FMonitor.Attach(bar, statusLabel, percentLabel, errorLabel);
    FMonitor.Unit = unit;
    FMonitor.UpdateEvery = 1;
    FLines = lines;
}

// Clears the worker-side item state at once; the monitor reset and the start tick run on the
// window thread.
void TProgressBatchOutputer::Reset() {
    FCurrentItem.clear();
    FCurrentTarget.clear();
    FDoneCount = 0;
    FItemRecordCount = 0;
    const double start = TickCount();
    FRelay.Post([this, start] {
        FMonitor.Reset();
        FMonitor.StartTick = start;
    }, true);
}

void TProgressBatchOutputer::SetTotal(int items) {
    FRelay.Post([this, items] { FMonitor.SetTotal(items); }, true);
}

void TProgressBatchOutputer::ItemStart(const QString& name) {
    FCurrentItem = name;
    FCurrentTarget.clear();
    FCurrentResult.clear();
    FItemRecordCount = 0;
}

// Any result other than exactly "Failed" counts as done.
void TProgressBatchOutputer::ItemResult(const QString& result) {
    FCurrentResult = result;
    if (result != QLatin1String("Failed"))
        ++FDoneCount;
    Update();
}

void TProgressBatchOutputer::ItemRecords(int records) {
    FItemRecordCount = records;
    Update();
}

// Produces a line such as "Orders -> T: R, 120 records". A failed item leaves out the count.
void TProgressBatchOutputer::ItemTarget(const QString& text) {
    FCurrentTarget = text;
    Update();
    // The executor reports the target last: the item is finished.
    QString line = FCurrentItem + QStringLiteral(" -> ") + FCurrentTarget + QStringLiteral(": ") +
                   FCurrentResult;
    if (FCurrentResult != QLatin1String("Failed"))
        line += QStringLiteral(", ") + QString::number(FItemRecordCount) + QStringLiteral(" records");
    if (FLines)
        FLines->ShowLine(line);
}

// The bar does not move until both item and target are known, so ItemResult and ItemRecords before
// ItemTarget change nothing. The done count is copied before posting.
void TProgressBatchOutputer::Update() {
    if (FCurrentItem.isEmpty() || FCurrentTarget.isEmpty())
        return;
    const int done = FDoneCount;
    FRelay.SetProgress([this, done] { FMonitor.Progress(done); });
}

// Appended to the status rather than replacing it, so the end summary stays visible.
void TProgressBatchOutputer::AllDone(int records) {
    FRelay.Post([this, records] {
        FMonitor.AppendStatus(QStringLiteral("Total Records: ") + QString::number(records));
    }, true);
}

// Batch messages go to the error label.
void TProgressBatchOutputer::Message(const QString& text) {
    FRelay.Post([this, text] { FMonitor.SetErrorText(text); }, true);
}
