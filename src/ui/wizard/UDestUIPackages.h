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

class TTableDestUIPackage : public TPartUIPackage {
public:
    void BindControls(QWidget& form) override;
    TDestSchemaUIPackage SchemaPackage;
    TDestTableUIPackage TablePackage;
};

// The import type of every table: a group of radio buttons.
class TDestBatchDBUIPackage : public TPartUIPackage {
public:
    void BindControls(QWidget& form) override;
    QGroupBox* rgConvertType = nullptr;
};

class TSchemaContainUIPackage : public TPartUIPackage {
public:
    void BindControls(QWidget& form) override;
    TDestSchemaUIPackage SchemaPackage;
    TDestBatchDBUIPackage BatchPackage;
};

class TNItemDestSetUIPackage : public TPartUIPackage {
public:
    explicit TNItemDestSetUIPackage(const QString& itemType);
    void BindControls(QWidget& form) override;
    TSchemaContainUIPackage ContainPackage;
};
