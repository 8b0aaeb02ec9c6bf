/*
 * Turns a converter's status events into log output. Errors and the stop reason are written as
 * they arrive, progress is drawn as one line at most every ProgressIntervalMs, and the end clears
 * that line and writes the item's summary.
 */
#include "engine/ULogConvertOutputer.h"

#include "app/UFileLogAppender.h"
#include "engine/UConvertStatus.h"
#include "engine/UTimeText.h"

QString ProgressText(const TConvertStatus& status) {
    const double seconds = status.Elapsed() / 1000.0;
    QString text = QStringLiteral("%1 rows  %2 rows/s")
                       .arg(status.Current)
                       .arg(seconds > 0 ? qint64(status.Current / seconds) : 0);
    if (status.Total > 0)
        text += QStringLiteral("  %1%  %2 left")
                    .arg(qMin(100, int(100.0 * status.Current / status.Total)))
                    .arg(TimeText(RemainingTime(status.Elapsed(), status.Total, status.Current)));
    return text;
}

void TLogConvertOutputer::HandleStart(const TConvertStatus&) {
    // Invalidating the timer lets an item's first progress event draw at once.
    FSinceDrawn.invalidate();
}

void TLogConvertOutputer::HandleProgress(const TConvertStatus& status) {
    if (FSinceDrawn.isValid() && FSinceDrawn.elapsed() < ProgressIntervalMs)
        return;
    if (!ProgressLineWanted())
        return;
    FSinceDrawn.start();
    ShowProgressLine(ProgressText(status));
}

void TLogConvertOutputer::HandleError(const TConvertStatus& status) {
    Output(status.LastError);
}

void TLogConvertOutputer::HandleStop(const TConvertStatus& status) {
    Output(status.StopReason);
}

void TLogConvertOutputer::HandleEnd(const TConvertStatus& status) {
    // The progress line is cleared first, so the summary lines do not run into it.
    ShowProgressLine({});
    if (!status.SourceDesc.isEmpty() && !status.TargetDesc.isEmpty()) {
        Output(status.SourceDesc);
        Output(status.TargetDesc);
    }
    if (!status.WriteRoad.isEmpty())
        Output(QStringLiteral("Written through ") + status.WriteRoad);
    QString summary = QString::number(status.Current) + QStringLiteral(" records") +
                      QStringLiteral("    Elapsed: ") + TimeText(status.Elapsed());
    if (status.ErrorCount > 0)
        summary += QStringLiteral(".  ") + QString::number(status.ErrorCount) +
                   QStringLiteral(" rows can not convert.");
    Output(summary);
    if (!status.KeyedCountsText().isEmpty())
        Output(status.KeyedCountsText());
    if (status.RolledBack)
        Output(TConvertStatus::RolledBackText());
}
