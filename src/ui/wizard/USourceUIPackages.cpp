#include "ui/wizard/USourceUIPackages.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

void TSourceSchemaUIPackage::BindControls(QWidget& form) {
    lblSourceSchema = GetControl<QLabel>(&form, QStringLiteral("lblSourceSchema"));
    cbbSourceSchema = GetControl<QComboBox>(&form, QStringLiteral("cbbSourceSchema"));
    chkShowViews = GetControl<QCheckBox>(&form, QStringLiteral("chkShowViews"));
}

void TSourceTableUIPackage::BindControls(QWidget& form) {
    lblSourceTable = GetControl<QLabel>(&form, QStringLiteral("lblSourceTable"));
    cbbSourceTable = GetControl<QComboBox>(&form, QStringLiteral("cbbSourceTable"));
    btnShowSourceTableData =
        FindControl<QAbstractButton>(&form, QStringLiteral("btnShowSourceTableData"));
}

void TSourceQueryUIPackage::BindControls(QWidget& form) {
    edtSql = GetControl<QPlainTextEdit>(&form, QStringLiteral("edtSql"));
    btnGetFields = FindControl<QAbstractButton>(&form, QStringLiteral("btnGetFields"));
    btnRun = FindControl<QAbstractButton>(&form, QStringLiteral("btnRun"));
}

TShowDataSourceUIPackage::TShowDataSourceUIPackage(const QString& itemType) {
    if (itemType == QLatin1String("Query_Origin"))
        FSourcePackage = std::make_unique<TQuerySourceUIPackage>();
    else if (itemType == QLatin1String("Table_Origin"))
        FSourcePackage = std::make_unique<TTableSourceUIPackage>();
    else
        throw TException(QStringLiteral("TShowDataSourceUIPackage Error ItemType: ") + itemType);
}

void TShowDataSourceUIPackage::BindControls(QWidget& form) {
    FSourcePackage->BindControls(form);
    grdData = FindControl<QTableWidget>(&form, QStringLiteral("grdData"));
}

void TSourceItemsUIPackage::BindControls(QWidget& form) {
    grdTableList = FindControl<QTableWidget>(&form, QStringLiteral("grdTableList"));
    if (!grdTableList)
        grdTableList = FindControl<QTableWidget>(&form, QStringLiteral("grdCollectionList"));
    btnSelectAll = GetControl<QPushButton>(&form, QStringLiteral("btnSelectAll"));
    btnSelectNone = GetControl<QPushButton>(&form, QStringLiteral("btnSelectNone"));
}

TNItemSourceSetUIPackage::TNItemSourceSetUIPackage(const QString& itemType, const QString& setType)
    : FSetType(setType) {
    if (itemType != QLatin1String("Table"))
        throw TException(QStringLiteral("TNItemSourceSetUIPackage Error ItemType: ") + itemType);
    FChoicePackage = std::make_unique<TSchemaChoiceUIPackage>();
}

void TNItemSourceSetUIPackage::BindControls(QWidget& form) {
    FChoicePackage->BindControls(form);
}
