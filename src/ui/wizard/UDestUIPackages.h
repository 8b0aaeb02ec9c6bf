/*
 * Declares the control sets of destination parts, each control looked up by object name. Controls
 * marked optional may be absent, and the views check them for null before use. Composite packages
 * list their parts in the order their controllers add sub-controllers, since BindSubControllers
 * pairs them by position.
 */
#pragma once

#include "ui/wizard/UUIPackage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTableWidget>

class TDestSchemaUIPackage : public TControlsUIPackage {
public:
    TRequiredControl<QLabel> lblDestSchema{this, "lblDestSchema"};
    TRequiredControl<QComboBox> cbbDestSchema{this, "cbbDestSchema"};
    // The schema view skips filling the grid when it is absent.
    TOptionalControl<QTableWidget> grdTableList{this, "grdTableList"};
};

class TDestTableUIPackage : public TControlsUIPackage {
public:
    TRequiredControl<QComboBox> cbbDestTable{this, "cbbDestTable"};
    TRequiredControl<QAbstractButton> btnNewTable{this, "btnNewTable"};
    TRequiredControl<QAbstractButton> btnRefreshTables{this, "btnRefreshTables"};
    TRequiredControl<QComboBox> cbbLoadType{this, "cbbLoadType"};
    TRequiredControl<QLabel> lblUpdateKey{this, "lblUpdateKey"};
    TRequiredControl<QComboBox> cbbUpdateKey{this, "cbbUpdateKey"};
    // The table view connects these only when they exist.
    TOptionalControl<QAbstractButton> btnShowTableData{this, "btnShowTableData"};
    TOptionalControl<QAbstractButton> btnShowTableCount{this, "btnShowTableCount"};
};

// Schema first, then table, as TTableDestController adds its parts.
class TTableDestUIPackage : public TCompositeUIPackage<TDestSchemaUIPackage, TDestTableUIPackage> {
};

// The import type of every table: a group of radio buttons.
class TDestBatchDBUIPackage : public TControlsUIPackage {
public:
    TRequiredControl<QGroupBox> rgConvertType{this, "rgConvertType"};
};

class TSchemaContainUIPackage
    : public TCompositeUIPackage<TDestSchemaUIPackage, TDestBatchDBUIPackage> {};

// Its one part matches TNItemDestSetController's single sub-controller.
class TNItemDestSetUIPackage : public TCompositeUIPackage<TSchemaContainUIPackage> {
public:
    explicit TNItemDestSetUIPackage(const QString& itemType);
};
