/*
 * Shows the one message that main-window actions use when their hook is empty.
 */
#include "ui/main/UMainFormHooks.h"

#include "ui/main/UDialogService.h"

void TMainFormHooks::ShowNotAvailable(QWidget* parent, const QString& what) {
    Dialogs().ShowMessage(parent, what + QStringLiteral(" is not available yet."));
}
