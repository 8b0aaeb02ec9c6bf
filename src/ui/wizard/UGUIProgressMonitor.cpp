/*
 * Draws a progress monitor's state into a bar and up to three labels, any of which may be null.
 * SetTotal chooses between a known total and an unknown one (-1), and Progress and Finish read
 * that choice. Progress draws only every UpdateEvery-th count and builds its status line from
 * StartTick.
 */
#include "ui/wizard/UGUIProgressMonitor.h"

#include "engine/UTickCount.h"
#include "engine/UTimeText.h"

#include <QLabel>
#include <QProgressBar>

void TGUIProgressMonitor::Attach(QProgressBar* bar, QLabel* statusLabel, QLabel* percentLabel,
                                 QLabel* errorLabel) {
    FBar = bar;
    FStatusLabel = statusLabel;
    FPercentLabel = percentLabel;
    FErrorLabel = errorLabel;
    if (FErrorLabel)
        FErrorLabel->setStyleSheet(QStringLiteral("color: blue"));
}

void TGUIProgressMonitor::SetLabel(QLabel* label, const QString& text) {
    if (label) {
        label->setText(text);
        label->setToolTip(text);
    }
}

void TGUIProgressMonitor::SetTotal(int total) {
    FTotalUnknown = total == -1;
    if (FBar)
        FBar->setMaximum(FTotalUnknown ? 0 : qMax(0, total));
    FTotal = total;
}

void TGUIProgressMonitor::SetPosition(int done) {
    if (!FBar)
        return;
    if (FTotalUnknown)
        FBar->setMaximum(done + 1);
    FBar->setValue(qBound(0, done, FBar->maximum()));
}

void TGUIProgressMonitor::Progress(int done) {
    // E.g. with UpdateEvery 100 it draws at 0, 100 and 200; values under 1 draw on every call.
    if (done % qMax(1, UpdateEvery) != 0)
        return;
    SetPosition(done);
    QString totalText;
    if (FTotal > 0) {
        // E.g. done 250 of 1000 shows "25 %".
        SetLabel(FPercentLabel, QString::asprintf("%.0f %%", done * 100.0 / FTotal));
        totalText = QString::number(FTotal);
    } else {
        // An unknown or zero total shows "> done" instead.
        totalText = QStringLiteral("> ") + QString::number(done);
    }
    const double elapsed = TickCount() - StartTick;
    // Per second from milliseconds: 500 records in 2000 ms gives 250.
    const double rate = elapsed > 0 ? done * 1000.0 / elapsed : 0;
    SetLabel(FStatusLabel, QString::number(done) + QLatin1Char(' ') + Unit + QStringLiteral(" / ") +
                               totalText + QLatin1Char(' ') + Unit + QStringLiteral("    Elapsed: ") +
                               TimeText(elapsed) + QStringLiteral("    Remaining: ") +
                               TimeText(RemainingTime(elapsed, FTotal, done)) +
                               QStringLiteral("    %1 %2/s").arg(qRound(rate)).arg(Unit));
}

void TGUIProgressMonitor::Finish(int done) {
    if (FBar && FTotalUnknown)
        FBar->setMaximum(done);
    SetPosition(done);
    if (FTotal > 0)
        SetLabel(FPercentLabel, QString::asprintf("%.0f %%", done * 100.0 / FTotal));
}

void TGUIProgressMonitor::Reset() {
    if (FBar)
        FBar->setValue(0);
    SetLabel(FStatusLabel, {});
    SetLabel(FPercentLabel, {});
    SetLabel(FErrorLabel, {});
}

void TGUIProgressMonitor::SetErrorText(const QString& text) {
    SetLabel(FErrorLabel, text);
}

void TGUIProgressMonitor::SetStatusText(const QString& text) {
    SetLabel(FStatusLabel, text);
}

void TGUIProgressMonitor::AppendStatus(const QString& text) {
    if (FStatusLabel)
        SetLabel(FStatusLabel, FStatusLabel->text() + QStringLiteral("    ") + text);
}
