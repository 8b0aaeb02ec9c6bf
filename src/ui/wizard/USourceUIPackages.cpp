/*
 * Chooses and binds the control packages for the source side of the wizard pages. The show-data
 * package picks a query or table package by item type, binds that package first and then its own
 * optional grid. The items package looks for its grid under a second name when the first is
 * missing. The source-set package accepts only "Table" and binds just its schema-and-items choice
 * package.
 */
#include "ui/wizard/USourceUIPackages.h"

TShowDataSourceUIPackage::TShowDataSourceUIPackage(const QString& itemType) {
    if (itemType == QLatin1String("Query_Origin"))
        FSourcePackage = std::make_unique<TQuerySourceUIPackage>();
    else if (itemType == QLatin1String("Table_Origin"))
        FSourcePackage = std::make_unique<TTableSourceUIPackage>();
    else
        throw TException(QStringLiteral("TShowDataSourceUIPackage Error ItemType: ") + itemType);
}

void TShowDataSourceUIPackage::BindControls(QWidget& form) {
    // The chosen package binds before this package's own grdData, so a form missing one of that
    // package's required controls raises before the grid is looked up.
    FSourcePackage->BindControls(form);
    TControlsUIPackage::BindControls(form);
}

void TSourceItemsUIPackage::BindControls(QWidget& form) {
    grdTableList = FindControl<QTableWidget>(&form, QStringLiteral("grdTableList"));
    // FindControl gives null when absent, so the fallback name is tried; if both are missing,
    // grdTableList stays null.
    if (!grdTableList)
        grdTableList = FindControl<QTableWidget>(&form, QStringLiteral("grdCollectionList"));
    TControlsUIPackage::BindControls(form);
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
