/*
 * Pictures the tab rename dialog with its current name label and new name edit filled in.
 */
#include "support/UShots.h"
#include "ui/main/UTabRenameDlg.h"

#include <QLabel>
#include <QLineEdit>

ROWFERRY_SHOT(tab_rename_dialog) {
    TTabRenameDlg dialog;
    dialog.findChild<QLabel*>("lblCurrentName")->setText("Source PostgreSQL: Query");
    dialog.findChild<QLineEdit*>("edtNewName")->setText("Customers by country");
    shot.Save(dialog, "tab-rename-dialog");
}
