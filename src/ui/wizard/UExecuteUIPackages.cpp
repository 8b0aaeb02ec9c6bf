/*
 * Binds the many-item execute controls: the grid part when the form has grdTables, else the batch
 * progress part.
 */
#include "ui/wizard/UExecuteUIPackages.h"

void TNItemConvertExecuteUIPackage::BindControls(QWidget& form) {
    TConvertExecuteUIPackage::BindControls(form);
    FGridOutput = FindControl<QObject>(&form, QStringLiteral("grdTables")) != nullptr;
    if (FGridOutput)
        GridBatchPackage.BindControls(form);
    else
        ProgressBatchPackage.BindControls(form);
}
