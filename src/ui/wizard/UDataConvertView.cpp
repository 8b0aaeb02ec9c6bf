/*
 * Silences registered controls' Qt signals during a fill, then restores each control's earlier
 * blocked state; changes reach OnChange only when it is set.
 */
#include "ui/wizard/UDataConvertView.h"

void TDataConvertView::RegisterControlEvent(QObject* control) {
    if (control && !FControls.contains(control))
        FControls << control;
}

void TDataConvertView::DisableEvents() {
    FBlocked.clear();
    for (const QPointer<QObject>& control : FControls) {
        if (control)
            FBlocked << TBlocked{control, control->blockSignals(true)};
    }
    FEventsDisabled = true;
}

void TDataConvertView::EnableEvents() {
    for (const TBlocked& blocked : FBlocked) {
        if (blocked.Control)
            blocked.Control->blockSignals(blocked.WasBlocked);
    }
    FBlocked.clear();
    FEventsDisabled = false;
}

void TDataConvertView::DoChange(QObject* sender) {
    if (OnChange)
        OnChange(sender);
}
