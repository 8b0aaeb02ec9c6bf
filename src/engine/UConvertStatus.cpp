/*
 * Start resets every counter and flag, stamps the start tick and fires OnStart; End stamps the end
 * tick and fires OnEnd. Unset events are skipped.
 */
#include "engine/UConvertStatus.h"

#include "engine/UTickCount.h"

QString TConvertStatus::KeyedCountsText() const {
    // Start leaves both at -1, so the text stays empty until the counts are set.
    if (Updated < 0 || Inserted < 0)
        return {};
    return QStringLiteral("%1 rows updated, %2 inserted.").arg(Updated).arg(Inserted);
}

double TConvertStatus::Elapsed() const {
    return TickCount() - StartTick;
}

bool TConvertStatus::Succeeded() const {
    return !Failed && !Stopped && ErrorCount == 0 && StopReason.isEmpty();
}

void TConvertStatus::Start() {
    Current = 0;
    Written = 0;
    ErrorCount = 0;
    Updated = -1;
    Inserted = -1;
    Stopped = false;
    Failed = false;
    RolledBack = false;
    SourceRolledBack = false;
    StopReason.clear();
    LastError.clear();
    StartTick = TickCount();
    Fire(OnStart);
}

void TConvertStatus::End() {
    EndTick = TickCount();
    Fire(OnEnd);
}

void TConvertStatus::UpdateTotal() {
    // Example: Total 1000 and a clean run ending at Current 950 make Total 950; any error keeps
    // 1000.
    if (Current != Total && ErrorCount == 0)
        Total = Current;
}

void TConvertStatus::Fire(const TEvent& event) {
    if (event)
        event(*this);
}
