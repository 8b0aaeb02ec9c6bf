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
void Logon(TShotContext& shot) {
    LogonFactory(SourceFactory(), *shot.Databases.Source);
    LogonFactory(TargetFactory(), *shot.Databases.Target);
}

void SavePage(TShotContext& shot, TWizardDriver& wizard, const QString& name) {
    shot.Save(wizard.Page(), name);
}

} // namespace

ROWFERRY_SHOT(wizard_table_to_table) {
    Logon(shot);
    TWizardDriver wizard("TableToTable");
    wizard.Wizard().Start();
    wizard.Choose("cbbSourceSchema", "shop");
    wizard.Choose("cbbSourceTable", "customers");
    SavePage(shot, wizard, "wizard-table-source");
    wizard.Next();
    wizard.Choose("cbbDestSchema", "shop");
    wizard.Choose("cbbLoadType", "Upsert");
    wizard.Choose("cbbUpdateKey", "id");
    SavePage(shot, wizard, "wizard-table-target");
    wizard.Next();
    SavePage(shot, wizard, "wizard-table-summary");
    wizard.Next();
    wizard.WaitForRun();
    SavePage(shot, wizard, "wizard-table-convert-done");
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
    wizard.Click("btnGetFields");
    SavePage(shot, wizard, "wizard-query-source");
    wizard.Next();
    wizard.Choose("cbbDestSchema", "shop");
    wizard.Choose("cbbDestTable", "shipped_orders");
    SavePage(shot, wizard, "wizard-query-target");
    wizard.Next();
    SavePage(shot, wizard, "wizard-query-summary");
}

ROWFERRY_SHOT(wizard_similar_tables) {
    shot.Databases.Source->Exec("create table shop.orders_2023 as select * from shop.orders where id <= 1000;"
                                "create table shop.orders_2024 as select * from shop.orders where id > 1000");
    shot.Databases.Target->Exec("create table shop.orders_all (id bigint, customer_id int, state text, "
                                "ordered_at timestamp(6), ship_window interval, client_ip inet, "
                                "total money)");
    Logon(shot);
    TWizardDriver wizard("TableSetToTable");
    wizard.Wizard().Start();
    wizard.Choose("cbbSourceSchema", "shop");
    CheckOnlyRows(wizard.Control<QTableWidget>("grdTableList"), {"orders_2023", "orders_2024"});
    SavePage(shot, wizard, "wizard-similar-source");
    wizard.Next();
    wizard.Choose("cbbDestSchema", "shop");
    wizard.Choose("cbbDestTable", "orders_all");
    SavePage(shot, wizard, "wizard-similar-target");
    wizard.Next();
    SavePage(shot, wizard, "wizard-similar-summary");
    wizard.Next();
    wizard.WaitForRun();
    SavePage(shot, wizard, "wizard-similar-convert-done");
}

ROWFERRY_SHOT(wizard_tables_to_tables) {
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
    auto& items = static_cast<TNToNItemMapController&>(wizard.Wizard().Configuration().ItemMapController());
    items.ConfigRowFields(1);
    shot.Save(items.FieldsMapper().Dialog(), "map-fields-dialog");
    wizard.Next();
    SavePage(shot, wizard, "wizard-tables-summary");
    wizard.Next();
    auto& bar = wizard.Control<QProgressBar>("pbConvert");
    WaitUntil([&] { return bar.value() > 0; }, 60000);
    shot.SaveWhileWorking(wizard.Page(), "wizard-tables-convert-running");
    wizard.WaitForRun(600000);
    SavePage(shot, wizard, "wizard-tables-convert-done");
}
