#include "ui/wizard/UExecuteUIPackages.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

void TConvertRowsSelectUIPackage::BindControls(QWidget& form) {
    cbbConvertRows = GetControl<QComboBox>(&form, QStringLiteral("cbbConvertRows"));
    edtConvertRows = GetControl<QSpinBox>(&form, QStringLiteral("edtConvertRows"));
    edtSkipRows = GetControl<QSpinBox>(&form, QStringLiteral("edtSkipRows"));
    lblSkipRows = GetControl<QLabel>(&form, QStringLiteral("lblSkipRows"));
}

void TConvertMiscUIPackage::BindControls(QWidget& form) {
    edtErrorsToAllow = GetControl<QSpinBox>(&form, QStringLiteral("edtErrorsToAllow"));
    edtLogFile = GetControl<QLineEdit>(&form, QStringLiteral("edtLogFile"));
}

void TOutputUIPackage::BindControls(QWidget& form) {
    pbConvert = GetControl<QProgressBar>(&form, QStringLiteral("pbConvert"));
    lblMessage = GetControl<QLabel>(&form, QStringLiteral("lblMessage"));
    lblNotify = GetControl<QLabel>(&form, QStringLiteral("lblNotify"));
    lblPercent = GetControl<QLabel>(&form, QStringLiteral("lblPercent"));
    memOutput = GetControl<QPlainTextEdit>(&form, QStringLiteral("memOutput"));
}

void TConvertExecuteUIPackage::BindControls(QWidget& form) {
    OutputPackage.BindControls(form);
    btnView = GetControl<QPushButton>(&form, QStringLiteral("btnView"));
}

void TGridBatchOutputUIPackage::BindControls(QWidget& form) {
    grdTables = GetControl<QTableWidget>(&form, QStringLiteral("grdTables"));
}

void TProgressBatchOutputUIPackage::BindControls(QWidget& form) {
    pbBatch = GetControl<QProgressBar>(&form, QStringLiteral("pbBatch"));
    lblBatchMessage = GetControl<QLabel>(&form, QStringLiteral("lblBatchMessage"));
    lblBatchNotify = GetControl<QLabel>(&form, QStringLiteral("lblBatchNotify"));
    lblBatchPercent = GetControl<QLabel>(&form, QStringLiteral("lblBatchPercent"));
}

void TNItemConvertExecuteUIPackage::BindControls(QWidget& form) {
    TConvertExecuteUIPackage::BindControls(form);
    FGridOutput = FindControl<QObject>(&form, QStringLiteral("grdTables")) != nullptr;
    if (FGridOutput)
        GridBatchPackage.BindControls(form);
    else
        ProgressBatchPackage.BindControls(form);
}
