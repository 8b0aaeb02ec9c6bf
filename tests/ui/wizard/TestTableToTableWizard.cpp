/*
 * Tests the Table To Table wizard, copying the shop's customers table into the target's customers
 * table. The first test goes through every page with Next, checking each page's name, title, step
 * panel and controls. It then compares the copied rows and the output log, and inspects the View
 * window from a dialog handler. The second test picks Upsert, whose key box appears only then and
 * must be filled before Next. It also unchecks the notes column, so the preview hides it and the
 * target keeps its own notes.
 */
#include "support/UGuiTest.h"
#include "support/UQtPrint.h"
#include "support/UWizardDriver.h"

#include "session/UConvertSession.h"
#include "ui/main/USqlForm.h"

#include <QComboBox>
#include <QDialog>
#include <QTableView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Ordered so that the two result sets compare row by row.
const char* const CustomersOrdered = "select * from shop.customers order by id";

class TableToTableWizard : public TGuiTest {
protected:
    TableToTableWizard() { LogonBoth(); }

    // Source page: the shop's customers.
    void ChooseCustomers(TWizardDriver& wizard) {
        wizard.Choose("cbbSourceSchema", "shop");
        wizard.Choose("cbbSourceTable", "customers");
    }
    // Destination page: the target's shop schema, which has a customers table.
    void ChooseTargetShop(TWizardDriver& wizard) { wizard.Choose("cbbDestSchema", "shop"); }
};

} // namespace

// Next through every page and the copy: the target's table then equals the source's.
TEST_F(TableToTableWizard, CopiesATableExactly) {
    TWizardDriver wizard("TableToTable");
    wizard.Wizard().Start();
    ASSERT_EQ(wizard.PageName(), "TOpenTableDlg");
    EXPECT_EQ(wizard.Page().windowTitle(), "Source");
    // Four steps for this wizard kind, with the first one highlighted; Back is hidden on the first
    // page.
    EXPECT_EQ(wizard.Page().StepPanel().count(), 4);
    EXPECT_EQ(wizard.Page().StepPanel().currentRow(), 0);
    EXPECT_FALSE(wizard.Control<QPushButton>("btnBack").isVisible());

    ChooseCustomers(wizard);
    auto& data = wizard.Control<QTableWidget>("grdData");
    EXPECT_EQ(data.rowCount(), 11); // the header row and ten sample rows
    // Data starts in row 1 with the id in column 0, while row 0 holds the column names.
    EXPECT_EQ(data.item(1, 0)->text(), "1");
    EXPECT_EQ(data.item(0, 1)->text(), "id");

    wizard.Next();
    ASSERT_EQ(wizard.PageName(), "TSetTableDlg");
    EXPECT_EQ(wizard.Page().windowTitle(), "Target");
    ChooseTargetShop(wizard);
    // The destination follows the source's table name.
    EXPECT_EQ(wizard.Control<QComboBox>("cbbDestTable").currentText(), "customers");
    auto& fields = wizard.Control<QTableWidget>("grdFields");
    ASSERT_EQ(fields.rowCount(), 9);
    for (int row = 0; row < fields.rowCount(); ++row)
        EXPECT_EQ(fields.item(row, 2)->text(), fields.item(row, 1)->text()) << row;

    wizard.Next();
    ASSERT_EQ(wizard.PageName(), "TPreviewSummaryDlg");
    EXPECT_TRUE(wizard.Control<QPlainTextEdit>("memSummary").toPlainText().startsWith("From : "));
    wizard.Next();
    ASSERT_EQ(wizard.PageName(), "TOutputDlg");
    wizard.WaitForRun();

    EXPECT_EQ(Databases.Target->Query(CustomersOrdered), Databases.Source->Query(CustomersOrdered));
    const QString output = wizard.Control<QPlainTextEdit>("memOutput").toPlainText();
    EXPECT_TRUE(output.startsWith("Converting...")) << output.toStdString();
    // 1500 is the number of customer rows in the source.
    EXPECT_TRUE(output.contains("Total Convert Records: 1500")) << output.toStdString();
    EXPECT_EQ(wizard.Control<QLabel>("lblPercent").text(), "100 %");

    // View shows the destination table's rows in an SQL window on the target.
    int shownRows = 0;
    QString shownSql;
    // The SQL window opens modally inside the View click; the handler reads its statement and
    // factory, waits for its query to finish, then counts the rows shown.
    Dialogs->OnDialog("SqlDialog", [&](QDialog& dialog) {
        auto* form = dialog.findChild<TSqlForm*>();
        ASSERT_NE(form, nullptr);
        shownSql = form->SqlText();
        // Same object as the target factory, so View queries the target and not the source.
        EXPECT_EQ(&form->Factory(), &TargetFactory());
        EXPECT_TRUE(WaitUntil([&] { return !form->IsRunning(); }));
        // A grid without a model leaves shownRows at 0, so the check below catches a window that
        // showed nothing.
        if (auto* grid = dialog.findChild<QTableView*>(); grid && grid->model())
            shownRows = grid->model()->rowCount();
    });
    wizard.Click("btnView");
    EXPECT_EQ(shownSql, "select * from \"shop\".\"customers\"");
    EXPECT_GT(shownRows, 0);
    // No dialog appeared without a registered handler.
    EXPECT_EQ(Dialogs->Unanswered, QStringList());
    Dialogs->AnswerConfirm(false);
    wizard.Click("btnClose");
    EXPECT_TRUE(wizard.Wizard().Ended());
}

// "Upsert" offers the unique columns first and refuses Next without a key; a column
// left out is hidden in the preview and not written.
TEST_F(TableToTableWizard, UpsertKeyAndExcludedColumn) {
    // Row 1 holds a note that the upsert on id must leave unchanged.
    Databases.Target->Exec("insert into shop.customers (id, name, notes) values (1, 'old', 'keep')");
    TWizardDriver wizard("TableToTable");
    wizard.Wizard().Start();
    ChooseCustomers(wizard);
    wizard.Next();
    ChooseTargetShop(wizard);

    EXPECT_FALSE(wizard.Control<QComboBox>("cbbUpdateKey").isVisible());
    wizard.Choose("cbbLoadType", "Upsert");
    auto& keys = wizard.Control<QComboBox>("cbbUpdateKey");
    EXPECT_TRUE(keys.isVisible());
    EXPECT_TRUE(wizard.Control<QLabel>("lblUpdateKey").isVisible());
    // The unique columns come first (id, email, name), followed by the remaining columns.
    ASSERT_GE(keys.count(), 9);
    EXPECT_EQ(QStringList({keys.itemText(0), keys.itemText(1), keys.itemText(2)}),
              QStringList({"id", "email", "name"}));
    wizard.Next();
    // Next without an update key is refused with this message, and the page stays.
    EXPECT_EQ(Dialogs->Messages(), QStringList({"select update key"}));
    ASSERT_EQ(wizard.PageName(), "TSetTableDlg");
    wizard.Choose("cbbUpdateKey", "id");

    auto& fields = wizard.Control<QTableWidget>("grdFields");
    // Row 8 is notes, the last of the nine fields; unchecking it leaves that column out of the
    // copy.
    ASSERT_EQ(fields.item(8, 1)->text(), "notes");
    fields.item(8, 0)->setCheckState(Qt::Unchecked);
    wizard.Next();
    ASSERT_EQ(wizard.PageName(), "TPreviewSummaryDlg");
    auto& preview = wizard.Control<QTableWidget>("grdPreview");
    // The preview columns sit one position after the field rows, so notes is column 9; width 0
    // means hidden, while created_at in column 8 stays shown.
    EXPECT_EQ(preview.columnWidth(9), 0);
    EXPECT_GT(preview.columnWidth(8), 0);
    wizard.Next();
    wizard.WaitForRun();

    // Every column except notes must match the source.
    const char* sql = "select id, name, email, country, vip, credit, born, created_at "
                      "from shop.customers order by id";
    EXPECT_EQ(Databases.Target->Query(sql), Databases.Source->Query(sql));
    // Row 1 kept its note and no other row gained one, so notes was never written.
    EXPECT_EQ(Databases.Target->Scalar("select notes from shop.customers where id = 1"), "keep");
    EXPECT_EQ(Databases.Target->Scalar("select count(notes) from shop.customers"), "1");
    Dialogs->AnswerConfirm(false);
    wizard.Click("btnClose");
}
