/*
 * Looks up each wizard package's controls by object name on the form it is given. The grids and
 * the two select buttons use GetControl. Only cbMapColumns uses FindControl, which fits its
 * declaration as a TOptionalControl in the field map package.
 */
#include "ui/wizard/UMapUIPackages.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>

void TItemMapUIPackage::BindControls(QWidget& form) {
    grdTables = GetControl<QTableWidget>(&form, QStringLiteral("grdTables"));
    btnSelectAll = GetControl<QPushButton>(&form, QStringLiteral("btnSelectAll"));
    btnSelectNone = GetControl<QPushButton>(&form, QStringLiteral("btnSelectNone"));
}

void TFieldMapUIPackage::BindControls(QWidget& form) {
    cbMapColumns = FindControl<QCheckBox>(&form, QStringLiteral("cbMapColumns"));
    grdFields = GetControl<QTableWidget>(&form, QStringLiteral("grdFields"));
    btnSelectAll = GetControl<QPushButton>(&form, QStringLiteral("btnSelectAll"));
    btnSelectNone = GetControl<QPushButton>(&form, QStringLiteral("btnSelectNone"));
}

void TGridPreviewUIPackage::BindControls(QWidget& form) {
    grdPreview = GetControl<QTableWidget>(&form, QStringLiteral("grdPreview"));
}
