/*
 * Groups the named controls of the source-side wizard pages into packages. Each plain package
 * lists its controls as members that register themselves and bind by name. Composite packages bind
 * their parts in template order and then their own controls. The show-data and source-set packages
 * own one package, chosen at construction from an item type, and bind through it.
 */
#pragma once

#include "ui/wizard/UUIPackage.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <memory>

// A form without any one of these three controls makes binding raise.
class TSourceSchemaUIPackage : public TControlsUIPackage {
public:
    TRequiredControl<QLabel> lblSourceSchema{this, "lblSourceSchema"};
    TRequiredControl<QComboBox> cbbSourceSchema{this, "cbbSourceSchema"};
    TRequiredControl<QCheckBox> chkShowViews{this, "chkShowViews"};
};

class TSourceTableUIPackage : public TControlsUIPackage {
public:
    TRequiredControl<QLabel> lblSourceTable{this, "lblSourceTable"};
    TRequiredControl<QComboBox> cbbSourceTable{this, "cbbSourceTable"};
    // Null after binding on a form without the button; callers must check it.
    TOptionalControl<QAbstractButton> btnShowSourceTableData{this, "btnShowSourceTableData"};
};

// Binds the schema controls, then the table controls, against the same form.
class TTableSourceUIPackage
    : public TCompositeUIPackage<TSourceSchemaUIPackage, TSourceTableUIPackage> {};

class TSourceQueryUIPackage : public TControlsUIPackage {
public:
    TRequiredControl<QPlainTextEdit> edtSql{this, "edtSql"};
    TOptionalControl<QAbstractButton> btnGetFields{this, "btnGetFields"};
    TOptionalControl<QAbstractButton> btnRun{this, "btnRun"};
};

class TQuerySourceUIPackage : public TCompositeUIPackage<TSourceQueryUIPackage> {};

// The source package of the item type ("Table_Origin" or "Query_Origin") and the
// optional grid of its first rows.
class TShowDataSourceUIPackage : public TControlsUIPackage {
public:
    explicit TShowDataSourceUIPackage(const QString& itemType);
    void BindControls(QWidget& form) override;
    // Never null, because the constructor raises for any item type it cannot map.
    TPartUIPackage& SourcePackage() const { return *FSourcePackage; }
    TOptionalControl<QTableWidget> grdData{this, "grdData"};

private:
    std::unique_ptr<TPartUIPackage> FSourcePackage;
};

class TSourceItemsUIPackage : public TControlsUIPackage {
public:
    // Its grid is grdTableList, or grdCollectionList on a form without one.
    void BindControls(QWidget& form) override;
    // A plain pointer rather than a package control, because BindControls picks between two names;
    // it can still be null after binding.
    QTableWidget* grdTableList = nullptr;
    TRequiredControl<QPushButton> btnSelectAll{this, "btnSelectAll"};
    TRequiredControl<QPushButton> btnSelectNone{this, "btnSelectNone"};
};

// Schema controls bind first, then the item grid and its two select buttons.
class TSchemaChoiceUIPackage
    : public TCompositeUIPackage<TSourceSchemaUIPackage, TSourceItemsUIPackage> {};

// The choice package of a source set ("Table" gives a schema and its tables).
class TNItemSourceSetUIPackage : public TPartUIPackage {
public:
    TNItemSourceSetUIPackage(const QString& itemType, const QString& setType);
    void BindControls(QWidget& form) override;
    TPartUIPackage& ChoicePackage() const { return *FChoicePackage; }
    // Returned as given to the constructor; nothing here checks its value.
    const QString& SetType() const { return FSetType; }

private:
    QString FSetType;
    std::unique_ptr<TPartUIPackage> FChoicePackage;
};
