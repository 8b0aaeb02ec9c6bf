#pragma once

#include "ui/wizard/UUIPackage.h"

#include <memory>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class TSourceSchemaUIPackage : public TPartUIPackage {
public:
    void BindControls(QWidget& form) override;
    QLabel* lblSourceSchema = nullptr;
    QComboBox* cbbSourceSchema = nullptr;
    QCheckBox* chkShowViews = nullptr;
};

class TSourceTableUIPackage : public TPartUIPackage {
public:
    void BindControls(QWidget& form) override;
    QLabel* lblSourceTable = nullptr;
    QComboBox* cbbSourceTable = nullptr;
    QAbstractButton* btnShowSourceTableData = nullptr;
};

class TTableSourceUIPackage
    : public TCompositeUIPackage<TSourceSchemaUIPackage, TSourceTableUIPackage> {};

class TSourceQueryUIPackage : public TPartUIPackage {
public:
    void BindControls(QWidget& form) override;
    QPlainTextEdit* edtSql = nullptr;
    QAbstractButton* btnGetFields = nullptr;
    QAbstractButton* btnRun = nullptr;
};

class TQuerySourceUIPackage : public TCompositeUIPackage<TSourceQueryUIPackage> {};

// The source package of the item type ("Table_Origin" or "Query_Origin") and the
// optional grid of its first rows.
class TShowDataSourceUIPackage : public TPartUIPackage {
public:
    explicit TShowDataSourceUIPackage(const QString& itemType);
    void BindControls(QWidget& form) override;
    TPartUIPackage& SourcePackage() const { return *FSourcePackage; }
    QTableWidget* grdData = nullptr;

private:
    std::unique_ptr<TPartUIPackage> FSourcePackage;
};

class TSourceItemsUIPackage : public TPartUIPackage {
public:
    void BindControls(QWidget& form) override;
    QTableWidget* grdTableList = nullptr;
    QPushButton* btnSelectAll = nullptr;
    QPushButton* btnSelectNone = nullptr;
};

class TSchemaChoiceUIPackage
    : public TCompositeUIPackage<TSourceSchemaUIPackage, TSourceItemsUIPackage> {};

// The choice package of a source set ("Table" gives a schema and its tables).
class TNItemSourceSetUIPackage : public TPartUIPackage {
public:
    TNItemSourceSetUIPackage(const QString& itemType, const QString& setType);
    void BindControls(QWidget& form) override;
    TPartUIPackage& ChoicePackage() const { return *FChoicePackage; }
    const QString& SetType() const { return FSetType; }

private:
    QString FSetType;
    std::unique_ptr<TPartUIPackage> FChoicePackage;
};
