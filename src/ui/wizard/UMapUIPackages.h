#pragma once

#include "ui/wizard/UUIPackage.h"

class QCheckBox;
class QPushButton;
class QTableWidget;

// Where an item-result grid keeps the name, result, records and target of an item.
struct TItemMapColumnConfig {
    int NameColumn = 1;
    int ResultColumn = 4;
    int RecordsColumn = 5;
    int TargetColumn = 2;
};

class TItemMapUIPackage : public TPartUIPackage {
public:
    void BindControls(QWidget& form) override;
    QTableWidget* grdTables = nullptr;
    QPushButton* btnSelectAll = nullptr;
    QPushButton* btnSelectNone = nullptr;
    TItemMapColumnConfig ColumnConfig;
};

// The item map package of the kinds without an item page.
class TNullItemMapUIPackage : public TItemMapUIPackage {
public:
    void BindControls(QWidget&) override {}
};

class TFieldMapUIPackage : public TPartUIPackage {
public:
    void BindControls(QWidget& form) override;
    QCheckBox* cbMapColumns = nullptr;
    QTableWidget* grdFields = nullptr;
    QPushButton* btnSelectAll = nullptr;
    QPushButton* btnSelectNone = nullptr;
};

class TGridPreviewUIPackage : public TPartUIPackage {
public:
    void BindControls(QWidget& form) override;
    QTableWidget* grdPreview = nullptr;
};
