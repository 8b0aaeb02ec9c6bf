#include "ui/wizard/UDestUIPackages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTableWidget>

void TDestSchemaUIPackage::BindControls(QWidget& form) {
    lblDestSchema = GetControl<QLabel>(&form, QStringLiteral("lblDestSchema"));
    cbbDestSchema = GetControl<QComboBox>(&form, QStringLiteral("cbbDestSchema"));
    grdTableList = FindControl<QTableWidget>(&form, QStringLiteral("grdTableList"));
}

void TDestTableUIPackage::BindControls(QWidget& form) {
    cbbDestTable = GetControl<QComboBox>(&form, QStringLiteral("cbbDestTable"));
    btnNewTable = GetControl<QAbstractButton>(&form, QStringLiteral("btnNewTable"));
    btnRefreshTables = GetControl<QAbstractButton>(&form, QStringLiteral("btnRefreshTables"));
    cbbLoadType = GetControl<QComboBox>(&form, QStringLiteral("cbbLoadType"));
    lblUpdateKey = GetControl<QLabel>(&form, QStringLiteral("lblUpdateKey"));
    cbbUpdateKey = GetControl<QComboBox>(&form, QStringLiteral("cbbUpdateKey"));
    btnShowTableData = FindControl<QAbstractButton>(&form, QStringLiteral("btnShowTableData"));
    btnShowTableCount = FindControl<QAbstractButton>(&form, QStringLiteral("btnShowTableCount"));
}

void TDestBatchDBUIPackage::BindControls(QWidget& form) {
    rgConvertType = GetControl<QGroupBox>(&form, QStringLiteral("rgConvertType"));
}

TNItemDestSetUIPackage::TNItemDestSetUIPackage(const QString& itemType) {
    if (itemType != QLatin1String("Table"))
        throw TException(QStringLiteral("TNItemDestSetUIPackage Error ItemType: ") + itemType);
}
