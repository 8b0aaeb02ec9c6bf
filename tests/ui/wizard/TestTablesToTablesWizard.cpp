/*
 * Tests the Table Set To Table Set wizard with shop.customers, which the target has, and
 * shop.products, which it lacks. The fixture helpers pick those two tables, reach the destination
 * schema page and click grid cells the way a mouse would. The first test works on the item map
 * page, reading the field map from the wizard's map controller and editing it through modal map
 * dialogs answered by handlers. It then runs the copy and checks both targets. The second test
 * runs Struct Only and checks that tables are created without rows.
 */
#include "support/UGuiTest.h"
#include "support/UQtPrint.h"
#include "support/UWizardDriver.h"

#include "session/UConvertSession.h"
#include "session/UNItemDestSetOptions.h"
#include "session/USchemaContainOptions.h"
#include "ui/wizard/UConvertSessionViewConfiguration.h"
#include "ui/wizard/UFieldsMapper.h"
#include "ui/wizard/UNToNItemMapController.h"

#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace {
class TablesToTablesWizard : public TGuiTest {
protected:
    TablesToTablesWizard() { LogonBoth(); }

    // Chooses customers (in the target) and products (not in it) on the first page.
    void ChooseTwoTables(TWizardDriver& wizard) {
        wizard.Choose("cbbSourceSchema", "shop");
        // Checks only these two rows and leaves every other table unchecked.
        CheckOnlyRows(wizard.Control<QTableWidget>("grdTableList"), {"customers", "products"});
        wizard.Next();
        ASSERT_EQ(wizard.PageName(), "TSelectDestDBSchemaDlg");
        wizard.Choose("cbbDestSchema", "shop");
    }
    // Returns empty text for a cell with no item, so a blank cell is never dereferenced.
    QString CellText(QTableWidget& grid, int row, int column) {
        return grid.item(row, column) ? grid.item(row, column)->text() : QString();
    }
    // Clicks the "Fields" cell of a row.
    void ClickFields(QTableWidget& grid, int row) {
        // Column 3 holds the Fields cell; the click goes to the viewport at the cell's centre, as
        // a real mouse click would.
        const QRect cell = grid.visualItemRect(grid.item(row, 3));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    }
};
} // namespace

// The item page shows an existing table and a "To Be Created" one; "Map Fields" keeps
// its map on Cancel and takes the dialog's on OK; the run creates the missing table,
// which the page then shows by name, and both targets equal their sources.
TEST_F(TablesToTablesWizard, MapsItemsAndCopiesEveryTable) {
    TWizardDriver wizard("TableSetToTableSet");
    wizard.Wizard().Start();
    EXPECT_EQ(wizard.Page().StepPanel().count(), 5);
    ChooseTwoTables(wizard);
    // Only the two checked tables are listed on this page.
    EXPECT_EQ(wizard.Control<QTableWidget>("grdTableList").rowCount(), 2);
    wizard.Control<QRadioButton>("rbAppend").setChecked(true);
    wizard.Next();

    ASSERT_EQ(wizard.PageName(), "TItemMapDlg");
    auto& grid = wizard.Control<QTableWidget>("grdTables");
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(CellText(grid, 0, 1), "customers");
    EXPECT_EQ(CellText(grid, 0, 2), "customers");
    EXPECT_EQ(CellText(grid, 1, 1), "products");
    EXPECT_EQ(CellText(grid, 1, 2), "To Be Created");

    // products has no destination item yet, so its fields cannot be configured and only a message
    // appears.
    ClickFields(grid, 1);
    EXPECT_EQ(Dialogs->Messages(),
              QStringList({"You need choice a destination item before config fields."}));

    // The cast relies on this wizard kind's configuration holding an N-to-N item map controller.
    auto& mapper = static_cast<TNToNItemMapController&>(
        wizard.Wizard().Configuration().ItemMapController());
    // The default map matches by name: nine entries separated by "|", each naming the same column
    // as source and destination.
    const QString byName = "-1;id;id;;0|-1;name;name;;0|-1;email;email;;0|-1;country;country;;0|"
                           "-1;vip;vip;;0|-1;credit;credit;;0|-1;born;born;;0|"
                           "-1;created_at;created_at;;0|-1;notes;notes;;0";
    EXPECT_EQ(mapper.FieldsMapper().GetMapText(), byName);
    // The first dialog unchecks notes and then cancels, which must leave the map as it was.
    Dialogs->OnDialog("TMapFieldsDlg", [](QDialog& dialog) {
        dialog.findChild<QTableWidget*>("grdFields")->item(8, 0)->setCheckState(Qt::Unchecked);
        QTest::mouseClick(dialog.findChild<QPushButton*>("CancelBtn"), Qt::LeftButton);
    });
    ClickFields(grid, 0);
    // The second dialog finds notes still checked, unchecks it and presses OK, so customers is
    // copied without notes.
    Dialogs->OnDialog("TMapFieldsDlg", [](QDialog& dialog) {
        auto* fields = dialog.findChild<QTableWidget*>("grdFields");
        EXPECT_EQ(fields->item(8, 0)->checkState(), Qt::Checked); // Cancel kept the map
        fields->item(8, 0)->setCheckState(Qt::Unchecked);
        QTest::mouseClick(dialog.findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    });
    ClickFields(grid, 0);
    // Two map dialogs were shown, one for each Fields click on row 0; the click on row 1 only
    // produced a message.
    EXPECT_EQ(Dialogs->Shown.filter("dialog: ").size(), 2);

    wizard.Next();
    ASSERT_EQ(wizard.PageName(), "TSimpleSummaryDlg");
    wizard.Next();
    ASSERT_EQ(wizard.PageName(), "TOutputAllDlg");
    EXPECT_EQ(wizard.Control<QPushButton>("btnView").text(), "View Last");
    wizard.WaitForRun();

    const char* customers = "select id, name, email, country, vip, credit, born, created_at "
                            "from shop.customers order by id";
    EXPECT_EQ(Databases.Target->Query(customers), Databases.Source->Query(customers));
    // notes was written for no row, as the accepted map requires.
    EXPECT_EQ(Databases.Target->Scalar("select count(notes) from shop.customers"), "0");
    const char* products = "select * from shop.products order by sku";
    EXPECT_EQ(Databases.Target->Query(products), Databases.Source->Query(products));
    const QString output = wizard.Control<QPlainTextEdit>("memOutput").toPlainText();
    EXPECT_TRUE(output.contains("customers -> customers: Success, 1500 records")) << output.toStdString();

    // Going back twice returns to the item map, where products now shows as an existing
    // destination.
    wizard.Back();
    wizard.Back();
    ASSERT_EQ(wizard.PageName(), "TItemMapDlg");
    EXPECT_EQ(CellText(grid, 1, 2), "products");
    Dialogs->AnswerConfirm(false);
    wizard.Click("btnCancel");
    EXPECT_TRUE(wizard.Wizard().Ended());
}

// "Struct Only" creates the missing tables and copies no rows.
TEST_F(TablesToTablesWizard, StructOnlyCreatesTablesWithoutRows) {
    TWizardDriver wizard("TableSetToTableSet");
    wizard.Wizard().Start();
    ChooseTwoTables(wizard);
    wizard.Control<QRadioButton>("rbStructOnly").setChecked(true);
    wizard.Next();
    // Passes the item map and summary pages to start the run.
    wizard.Next();
    wizard.Next();
    wizard.WaitForRun();
    // Both counts are 0: products was created empty and customers received no rows.
    EXPECT_EQ(Databases.Target->Scalar("select count(*) from shop.products"), "0");
    EXPECT_EQ(Databases.Target->Scalar("select count(*) from shop.customers"), "0");
    // The chosen radio button ends up as the load type text in the session's destination set
    // options.
    const auto& destSet = static_cast<TNItemDestSetOptions&>(wizard.Wizard().Session().DestSetOptions());
    EXPECT_EQ(static_cast<TSchemaContainOptions&>(destSet.Container()).BatchOptions.LoadType,
              "Struct Only");
    Dialogs->AnswerConfirm(false);
    wizard.Click("btnClose");
}
