/*
 * Declares the window-thread progress monitor, which keeps raw pointers to the Qt bar and labels
 * it draws into.
 */
#pragma once

#include "engine/UProgressMonitor.h"

class QLabel;
class QProgressBar;

// Draws a run's progress into a bar and three labels. Window thread only.
class TGUIProgressMonitor : public TProgressMonitor {
public:
    void Attach(QProgressBar* bar, QLabel* statusLabel, QLabel* percentLabel, QLabel* errorLabel);

    void SetTotal(int total) override;
    void Progress(int done) override;
    void Finish(int done) override;
    void Reset() override;
    void SetErrorText(const QString& text) override;
    void SetStatusText(const QString& text) override;
    void AppendStatus(const QString& text);

    // Tick the run started at, which Progress uses for elapsed time; set it before the first
    // Progress.
    double StartTick = 0;
    // Draws on every n-th count; 1 draws on each call.
    int UpdateEvery = 1;
    QString Unit = QStringLiteral("records");

private:
    void SetPosition(int done);
    static void SetLabel(QLabel* label, const QString& text);

    QProgressBar* FBar = nullptr;
    QLabel* FStatusLabel = nullptr;
    QLabel* FPercentLabel = nullptr;
    QLabel* FErrorLabel = nullptr;
    int FTotal = 0;
    // Set when SetTotal gets -1.
    bool FTotalUnknown = false;
};
