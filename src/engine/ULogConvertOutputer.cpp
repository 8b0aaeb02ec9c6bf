#include "engine/ULogConvertOutputer.h"

#include "engine/UConvertStatus.h"
#include "engine/UTimeText.h"

void TLogConvertOutputer::HandleError(const TConvertStatus& status) {
    Output(status.LastError);
}

void TLogConvertOutputer::HandleStop(const TConvertStatus& status) {
    Output(status.StopReason);
}

void TLogConvertOutputer::HandleEnd(const TConvertStatus& status) {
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
    if (status.RolledBack)
        Output(TConvertStatus::RolledBackText());
}
