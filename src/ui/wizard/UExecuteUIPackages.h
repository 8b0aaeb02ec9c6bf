/*
 * Declares the control packages of the run pages, each naming the widgets it binds by object name.
 * TConvertExecuteUIPackage composes the common output part with a view button. The many-item
 * package extends it and, when binding, binds just one of its two batch parts, and GridOutput
 * reports which one was bound.
 */
#pragma once

#include "ui/wizard/UMapUIPackages.h"
#include "ui/wizard/UUIPackage.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

class TConvertRowsSelectUIPackage : public TControlsUIPackage {
public:
    TRequiredControl<QComboBox> cbbConvertRows{this, "cbbConvertRows"};
    TRequiredControl<QSpinBox> edtConvertRows{this, "edtConvertRows"};
    TRequiredControl<QSpinBox> edtSkipRows{this, "edtSkipRows"};
    TRequiredControl<QLabel> lblSkipRows{this, "lblSkipRows"};
};

class TConvertMiscUIPackage : public TControlsUIPackage {
public:
    TRequiredControl<QSpinBox> edtErrorsToAllow{this, "edtErrorsToAllow"};
    // Takes no typing; the file is chosen through its browse action.
    TRequiredControl<QLineEdit> edtLogFile{this, "edtLogFile"};
};

// The bar, message, notify and percent labels and the text log that one run writes into.
class TOutputUIPackage : public TControlsUIPackage {
public:
    TRequiredControl<QProgressBar> pbConvert{this, "pbConvert"};
    TRequiredControl<QLabel> lblMessage{this, "lblMessage"};
    TRequiredControl<QLabel> lblNotify{this, "lblNotify"};
    TRequiredControl<QLabel> lblPercent{this, "lblPercent"};
    TRequiredControl<QPlainTextEdit> memOutput{this, "memOutput"};
};

class TConvertExecuteUIPackage : public TCompositeUIPackage<TOutputUIPackage> {
public:
    // A typed shortcut to the output part held by the composite base.
    TOutputUIPackage& OutputPackage() { return Part<TOutputUIPackage>(); }
    TRequiredControl<QPushButton> btnView{this, "btnView"};
};

class TGridBatchOutputUIPackage : public TControlsUIPackage {
public:
    TRequiredControl<QTableWidget> grdTables{this, "grdTables"};
    // Kept beside the grid so the item grid's columns are set up together with its control.
    TItemMapColumnConfig ColumnConfig;
};

// The tables-level bar and its labels, bound only when the page has no grdTables.
class TProgressBatchOutputUIPackage : public TControlsUIPackage {
public:
    TRequiredControl<QProgressBar> pbBatch{this, "pbBatch"};
    TRequiredControl<QLabel> lblBatchMessage{this, "lblBatchMessage"};
    TRequiredControl<QLabel> lblBatchNotify{this, "lblBatchNotify"};
    TRequiredControl<QLabel> lblBatchPercent{this, "lblBatchPercent"};
};

// The execute package of the many-item kinds: an item grid when the page has one,
// else the tables-level bar.
class TNItemConvertExecuteUIPackage : public TConvertExecuteUIPackage {
public:
    void BindControls(QWidget& form) override;
    bool GridOutput() const { return FGridOutput; }
    TGridBatchOutputUIPackage GridBatchPackage;
    TProgressBatchOutputUIPackage ProgressBatchPackage;

private:
    // Set by BindControls; false until the package has been bound.
    bool FGridOutput = false;
};
