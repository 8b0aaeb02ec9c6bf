#pragma once

#include "engine/UBatchOutputer.h"
#include "engine/UConvertOutputer.h"
#include "ui/wizard/UGUIProgressMonitor.h"
#include "ui/wizard/UWindowRelay.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;

// Shows a copy on the convert page: bar, status, percent, error label and the output
// box. The converter's events and the executor's lines may come from the copy's
// worker thread; the page is drawn on the window thread only, through the relay.
class TProgressConvertOutputer : public TConvertOutputer {
public:
    void Attach(QProgressBar* bar, QLabel* statusLabel, QPlainTextEdit* logBox,
                QLabel* percentLabel, QLabel* errorLabel);

    void Bind() override { TConvertOutputer::Bind(); }
    // Window thread.
    void Reset() override;
    void Output(const QString& text) override;
    void HandleError(const TConvertStatus& status) override;
    void HandleStop(const TConvertStatus&) override {}
    void HandleStart(const TConvertStatus& status) override;
    void HandleEnd(const TConvertStatus& status) override;
    void HandleProgress(const TConvertStatus& status) override;
    // A line for the output box only, after the lines before it.
    void ShowLine(const QString& text);

    TWindowRelay& Relay() { return FRelay; }
    TGUIProgressMonitor& Monitor() { return FMonitor; }

private:
    TWindowRelay FRelay;
    TGUIProgressMonitor FMonitor;
    QPlainTextEdit* FLogBox = nullptr;
};

// The tables-level bar of a many-item copy; each item's result also goes to the
// output box as it finishes.
class TProgressBatchOutputer : public TBatchOutputer {
public:
    void Attach(QProgressBar* bar, QLabel* statusLabel, const QString& unit, QLabel* percentLabel,
                QLabel* errorLabel, TProgressConvertOutputer* lines);

    void ItemStart(const QString& name) override;
    void ItemResult(const QString& result) override;
    void ItemRecords(int records) override;
    void ItemTarget(const QString& text) override;
    void Reset() override;
    void SetTotal(int items) override;
    void AllDone(int records) override;
    void Message(const QString& text) override;

    TWindowRelay& Relay() { return FRelay; }

private:
    void Update();

    TWindowRelay FRelay;
    TGUIProgressMonitor FMonitor;
    TProgressConvertOutputer* FLines = nullptr;
    // Worker side.
    QString FCurrentItem;
    QString FCurrentTarget;
    QString FCurrentResult;
    int FDoneCount = 0;
    int FItemRecordCount = 0;
};
