/*
 * Gives the fixed table of session kinds, built once on the first call. It also gives the recent
 * files of a kind, read from a list stored under the product's settings key joined with the kind's
 * RecentKey.
 */
#include "ui/main/USessionKinds.h"

#include "app/UAppSettings.h"
#include "platform/URecentList.h"

const QList<TSessionKind>& SessionKinds() {
    // The order must match TSessionKindIndex, because its values index this list.
    static const QList<TSessionKind> kinds = {
        {"TableToTable", "Table To Table", "uld", "Import Table Session File (*.uld)|*.uld",
         "TableSessions"},
        {"QueryToTable", "Query To Table", "ulq", "Import Qeury Session File (*.ulq)|*.ulq",
         "QuerySessions"},
        {"TableSetToTableSet", "Tables To Tables", "ula",
         "Batch Import Tables Session File (*.ula)|*.ula", "AllSessions"},
        {"TableSetToTable", "Similar Tables To Table", "uls",
         "Import Similar Tables Session File (*.uls)|*.uls", "SimilarTablesSessions"},
    };
    return kinds;
}

QStringList RecentSessionFiles(const TSessionKind& kind) {
    return TRecentList(TAppSettings::ProductKey() + QLatin1Char('\\') + kind.RecentKey).Items();
}
