#pragma once

#include "ui/wizard/UUIPackage.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>

// Where an item-result grid keeps the name, result, records and target of an item.
struct TItemMapColumnConfig {
    int NameColumn = 1;
    int ResultColumn = 4;
    int RecordsColumn = 5;
    int TargetColumn = 2;
};

class TItemMapUIPackage : public TControlsUIPackage {
public:
    TRequiredControl<QTableWidget> grdTables{this, "grdTables"};
    TRequiredControl<QPushButton> btnSelectAll{this, "btnSelectAll"};
    TRequiredControl<QPushButton> btnSelectNone{this, "btnSelectNone"};
    TItemMapColumnConfig ColumnConfig;
};

// The item map package of the kinds without an item page.
class TNullItemMapUIPackage : public TItemMapUIPackage {
public:
    void BindControls(QWidget&) override {}
};

class TFieldMapUIPackage : public TControlsUIPackage {
public:
    TOptionalControl<QCheckBox> cbMapColumns{this, "cbMapColumns"};
    TRequiredControl<QTableWidget> grdFields{this, "grdFields"};
    TRequiredControl<QPushButton> btnSelectAll{this, "btnSelectAll"};
    TRequiredControl<QPushButton> btnSelectNone{this, "btnSelectNone"};
};

class TGridPreviewUIPackage : public TControlsUIPackage {
public:
    TRequiredControl<QTableWidget> grdPreview{this, "grdPreview"};
};
