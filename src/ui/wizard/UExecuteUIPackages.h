#pragma once

#include "ui/wizard/UMapUIPackages.h"
#include "ui/wizard/UUIPackage.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

class TConvertRowsSelectUIPackage : public TPartUIPackage {
public:
    void BindControls(QWidget& form) override;
    QComboBox* cbbConvertRows = nullptr;
    QSpinBox* edtConvertRows = nullptr;
    QSpinBox* edtSkipRows = nullptr;
    QLabel* lblSkipRows = nullptr;
};

class TConvertMiscUIPackage : public TPartUIPackage {
public:
    void BindControls(QWidget& form) override;
    QSpinBox* edtErrorsToAllow = nullptr;
    // Takes no typing; the file is chosen through its browse action.
    QLineEdit* edtLogFile = nullptr;
};

class TOutputUIPackage : public TPartUIPackage {
public:
    void BindControls(QWidget& form) override;
    QProgressBar* pbConvert = nullptr;
    QLabel* lblMessage = nullptr;
    QLabel* lblNotify = nullptr;
    QLabel* lblPercent = nullptr;
    QPlainTextEdit* memOutput = nullptr;
};

class TConvertExecuteUIPackage : public TPartUIPackage {
public:
    void BindControls(QWidget& form) override;
    TOutputUIPackage OutputPackage;
    QPushButton* btnView = nullptr;
};

class TGridBatchOutputUIPackage : public TPartUIPackage {
public:
    void BindControls(QWidget& form) override;
    QTableWidget* grdTables = nullptr;
    TItemMapColumnConfig ColumnConfig;
};

class TProgressBatchOutputUIPackage : public TPartUIPackage {
public:
    void BindControls(QWidget& form) override;
    QProgressBar* pbBatch = nullptr;
    QLabel* lblBatchMessage = nullptr;
    QLabel* lblBatchNotify = nullptr;
    QLabel* lblBatchPercent = nullptr;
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
    bool FGridOutput = false;
};
