/*
 * Photographs the create-table dialog: the source's customers table, renamed, is loaded into it
 * with a Postgres table creator and the target dictionary. One picture shows the design view, and
 * the second is taken after the view-SQL action has run.
 */
#include "support/UGuiTest.h"
#include "support/UShots.h"

#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "db/UTableCreator.h"
#include "db/UTableInfo.h"
#include "ui/main/UCreateTableDlg.h"

#include <QAction>

ROWFERRY_SHOT(create_table_dialog) {
    LogonFactory(TargetFactory(), *shot.Databases.Target);
    LogonFactory(SourceFactory(), *shot.Databases.Source);
    const auto info = SourceFactory().GetDictionary()->GetTableInfo("shop", "customers");
    // The renamed copy keeps the source table's description under a new name.
    info->TableName = "customers_archive";
    const auto creator = TDBObjectFactory::NewTableCreator("Postgres");
    TCreateTableDlg dialog;
    dialog.SetTableCreator(creator.get());
    dialog.SetDictionary(*TargetFactory().GetDictionary());
    dialog.LoadTableInfo(*info);
    shot.Save(dialog, "create-table-design");
    dialog.findChild<QAction*>("pmiViewSQL")->trigger();
    shot.Save(dialog, "create-table-sql");
}
