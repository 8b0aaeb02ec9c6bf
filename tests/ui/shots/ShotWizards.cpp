/*
 * Pictures the conversion wizards page by page against the logged-on sample databases. Each shot
 * makes a TWizardDriver for one conversion kind, starts it, fills the source page and saves it.
 * ShootTargetAndSummary then moves through the target and summary pages, and ShootFinishedCopy
 * starts the copy and waits for it to end. Pictures are named wizard-<kind>-<page>, where each
 * shot gives its kind. Some shots first create extra tables in the source or target database so
 * the lists contain the rows they pick.
 */
#include "support/UGuiTest.h"
#include "support/UShots.h"
#include "support/UWizardDriver.h"

#include "ui/wizard/UConvertSessionViewConfiguration.h"
#include "ui/wizard/UFieldsMapper.h"
#include "ui/wizard/UNToNItemMapController.h"
#include "ui/wizard/USessionSaveDlg.h"
#include "session/UConvertSession.h"
#include "session/USessionSaver.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTableWidget>

namespace {
// Logs the source and target factories on to the shot's two databases without any window.
void Logon(TShotContext& shot) {
    LogonFactory(SourceFactory(), *shot.Databases.Source);
    LogonFactory(TargetFactory(), *shot.Databases.Target);
}

// Pictures whichever wizard page is visible now; Page throws when none is.
void SavePage(TShotContext& shot, TWizardDriver& wizard, const QString& name) {
    shot.Save(wizard.Page(), name);
}

using TChoices = std::initializer_list<std::pair<const char*, const char*>>;

// From the source page to the summary: the target page with its choices, then the
// summary, each pictured as wizard-<kind>-target and wizard-<kind>-summary.
void ShootTargetAndSummary(TShotContext& shot, TWizardDriver& wizard, const QString& kind,
                           TChoices targetChoices) {
    wizard.Next();
    for (const auto& [combo, text] : targetChoices)
        wizard.Choose(combo, text);
    SavePage(shot, wizard, "wizard-" + kind + "-target");
    wizard.Next();
    SavePage(shot, wizard, "wizard-" + kind + "-summary");
}

// Next on the summary page starts the copy. WaitForRun then waits, with its default timeout, until
// the copy stops before the picture is taken.
void ShootFinishedCopy(TShotContext& shot, TWizardDriver& wizard, const QString& kind) {
    wizard.Next();
    wizard.WaitForRun();
    SavePage(shot, wizard, "wizard-" + kind + "-convert-done");
}

} // namespace

ROWFERRY_SHOT(wizard_table_to_table) {
    Logon(shot);
    TWizardDriver wizard("TableToTable");
    wizard.Wizard().Start();
    wizard.Choose("cbbSourceSchema", "shop");
    wizard.Choose("cbbSourceTable", "customers");
    SavePage(shot, wizard, "wizard-table-source");
    // The three choices are made on the target page in this order: schema, then Upsert as load
    // type, then id as update key.
    ShootTargetAndSummary(
        shot, wizard, "table",
        {{"cbbDestSchema", "shop"}, {"cbbLoadType", "Upsert"}, {"cbbUpdateKey", "id"}});
    ShootFinishedCopy(shot, wizard, "table");
    // The save dialog is built directly from a request. The session's display name has its CRLF
    // breaks replaced by two spaces so the description stays on one line.
    TSessionSaveRequest request;
    request.FileName = QStringLiteral("/home/user/Documents/Rowferry/customers.uld");
    request.FileFilter = QStringLiteral("Import From Table Session(*.uld)|*.uld");
    request.DefaultExt = QStringLiteral("uld");
    request.Description = QStringLiteral("Save Session (") +
                          wizard.Wizard().Session().GetDisplayName().replace("\r\n", "  ") +
                          QLatin1Char(')');
    TSessionSaveDlg dialog(request);
    shot.Save(dialog, "save-session-dialog");
}

ROWFERRY_SHOT(wizard_query_to_table) {
    Logon(shot);
    TWizardDriver wizard("QueryToTable");
    wizard.Wizard().Start();
    wizard.Control<QPlainTextEdit>("edtSql").setPlainText(
        "select o.id as order_id, c.name as customer, o.state::text as state,\n"
        "       o.ordered_at, o.total\n"
        "from shop.orders o join shop.customers c on c.id = o.customer_id\n"
        "where o.state = 'shipped'");
    // btnGetFields reads the columns from the SQL text. This shot stops at the summary page and
    // does not run the copy.
    wizard.Click("btnGetFields");
    SavePage(shot, wizard, "wizard-query-source");
    ShootTargetAndSummary(shot, wizard, "query",
                          {{"cbbDestSchema", "shop"}, {"cbbDestTable", "shipped_orders"}});
}

ROWFERRY_SHOT(wizard_similar_tables) {
    // Splits orders by id, up to 1000 and above 1000, into two source tables, and creates one
    // target table with the same columns for both.
    shot.Databases.Source->Exec("create table shop.orders_2023 as select * from shop.orders where id <= 1000;"
                                "create table shop.orders_2024 as select * from shop.orders where id > 1000");
    shot.Databases.Target->Exec("create table shop.orders_all (id bigint, customer_id int, state text, "
                                "ordered_at timestamp(6), ship_window interval, client_ip inet, "
                                "total money)");
    Logon(shot);
    TWizardDriver wizard("TableSetToTable");
    wizard.Wizard().Start();
    wizard.Choose("cbbSourceSchema", "shop");
    // A row's column 0 box is checked only when its column 1 name is one of the two new tables;
    // every other row is unchecked.
    CheckOnlyRows(wizard.Control<QTableWidget>("grdTableList"), {"orders_2023", "orders_2024"});
    SavePage(shot, wizard, "wizard-similar-source");
    ShootTargetAndSummary(shot, wizard, "similar",
                          {{"cbbDestSchema", "shop"}, {"cbbDestTable", "orders_all"}});
    ShootFinishedCopy(shot, wizard, "similar");
}

ROWFERRY_SHOT(wizard_tables_to_tables) {
    // Three million generated rows keep the copy running long enough for the running picture.
    shot.Databases.Source->Exec("create table shop.big as select i as id, md5(i::text) as label "
                                "from generate_series(1, 3000000) i");
    Logon(shot);
    TWizardDriver wizard("TableSetToTableSet");
    wizard.Wizard().Start();
    wizard.Choose("cbbSourceSchema", "shop");
    CheckOnlyRows(wizard.Control<QTableWidget>("grdTableList"), {"customers", "products", "orders", "big"});
    SavePage(shot, wizard, "wizard-tables-source");
    wizard.Next();
    wizard.Choose("cbbDestSchema", "shop");
    SavePage(shot, wizard, "wizard-tables-target");
    wizard.Next();
    SavePage(shot, wizard, "wizard-tables-items");
    // The static_cast assumes this wizard's item map controller is a TNToNItemMapController.
    // ConfigRowFields(1) acts on row 1, and the fields mapper's dialog is then pictured.
    auto& items = static_cast<TNToNItemMapController&>(wizard.Wizard().Configuration().ItemMapController());
    items.ConfigRowFields(1);
    shot.Save(items.FieldsMapper().Dialog(), "map-fields-dialog");
    wizard.Next();
    SavePage(shot, wizard, "wizard-tables-summary");
    wizard.Next();
    auto& bar = wizard.Control<QProgressBar>("pbConvert");
    // Waits up to 60 s for the progress bar to move, then pictures without waiting for background
    // work. WaitForRun then allows 600000 ms, ten minutes, for the copy to end.
    WaitUntil([&] { return bar.value() > 0; }, 60000);
    shot.SaveWhileWorking(wizard.Page(), "wizard-tables-convert-running");
    wizard.WaitForRun(600000);
    SavePage(shot, wizard, "wizard-tables-convert-done");
}
