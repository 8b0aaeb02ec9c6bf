#pragma once

#include "ui/wizard/UUIPackage.h"

class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QTableWidget;

class TDestSchemaUIPackage : public TPartUIPackage {
public:
    void BindControls(QWidget& form) override;
    QLabel* lblDestSchema = nullptr;
    QComboBox* cbbDestSchema = nullptr;
    QTableWidget* grdTableList = nullptr;
};

class TDestTableUIPackage : public TPartUIPackage {
public:
    void BindControls(QWidget& form) override;
    QComboBox* cbbDestTable = nullptr;
    QAbstractButton* btnNewTable = nullptr;
    QAbstractButton* btnRefreshTables = nullptr;
    QComboBox* cbbLoadType = nullptr;
    QLabel* lblUpdateKey = nullptr;
    QComboBox* cbbUpdateKey = nullptr;
    QAbstractButton* btnShowTableData = nullptr;
    QAbstractButton* btnShowTableCount = nullptr;
};

class TTableDestUIPackage : public TCompositeUIPackage<TDestSchemaUIPackage, TDestTableUIPackage> {
};

// The import type of every table: a group of radio buttons.
class TDestBatchDBUIPackage : public TPartUIPackage {
public:
    void BindControls(QWidget& form) override;
    QGroupBox* rgConvertType = nullptr;
};

class TSchemaContainUIPackage
    : public TCompositeUIPackage<TDestSchemaUIPackage, TDestBatchDBUIPackage> {};

class TNItemDestSetUIPackage : public TCompositeUIPackage<TSchemaContainUIPackage> {
public:
    explicit TNItemDestSetUIPackage(const QString& itemType);
};
