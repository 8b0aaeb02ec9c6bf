/*
 * Turns a list of field names with field kinds into the same names with column types of the target
 * database, writing both lists to the debug log.
 */
#include "db/UTableCreateHelper.h"

#include "app/ULogger.h"
#include "db/UDBFieldTypeMap.h"
#include "db/UDBHelper.h"
#include "db/UDBObjectFactory.h"

namespace {
QString ListText(const TNameValueList& list) {
    QString text;
    for (qsizetype i = 0; i < list.Count(); ++i)
        text += list.Name(i) + QLatin1Char('=') + list.ValueAt(i) + QLatin1String("\r\n");
    return text;
}
} // namespace

void TTableCreateHelper::MapFieldKinds(const TNameValueList& fieldKinds,
                                       const QString& destDBType) {
    // The map has to be set to the target type before any kind is looked up.
    FTypeMap.SelectDBType(destDBType);
    TLogger& log = TLog::GetLogger();
    log.Debug(QStringLiteral("Source DB Type: Query"));
    log.Debug(ListText(fieldKinds));
    // Cleared so that names from an earlier mapping do not remain.
    FieldTypes.Clear();
    for (qsizetype i = 0; i < fieldKinds.Count(); ++i)
        FieldTypes.SetValue(fieldKinds.Name(i), FTypeMap.GetDBTypeForKind(fieldKinds.ValueAt(i)));
    // The mapped list is then passed to AddDialectTypeNames together with a helper made for the
    // target type.
    AddDialectTypeNames(*TDBObjectFactory::NewDBHelper(destDBType), FieldTypes);
    log.Debug(QLatin1String("Dest DB Type: ") + destDBType);
    log.Debug(ListText(FieldTypes));
}
