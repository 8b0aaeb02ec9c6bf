/*
 * Copies three like source tables into one target table that already holds a row, using the
 * Replace load type. The fixture creates part1 to part3, with a null label and an empty label
 * among their rows, and seeds the target with an old row. The test checks that Next with nothing
 * selected is refused. It then checks that the target ends up holding exactly the union of the
 * three sources.
 */
#include "support/UGuiTest.h"
#include "support/UQtPrint.h"
#include "support/UWizardDriver.h"

#include <QPushButton>
#include <QTableWidget>

namespace {
class SimilarTablesWizard : public TGuiTest {
protected:
    SimilarTablesWizard() {
        for (const char* part : {"part1", "part2", "part3"})
            Databases.Source->Exec(std::string("create table shop.") + part +
                                   " (id int, label text);");
        // part1 carries a null label and part2 an empty one; part3 adds 896 generated rows, ids 5
        // to 900.
        Databases.Source->Exec("insert into shop.part1 values (1, 'a'), (2, null);"
                               "insert into shop.part2 values (3, ''), (4, 'd');"
                               "insert into shop.part3 select i, 'x' || i from generate_series(5, 900) i");
        // The -1 row must be gone at the end, which shows that the target was emptied.
        Databases.Target->Exec("create table shop.parts (id int, label text);"
                               "insert into shop.parts values (-1, 'old')");
        LogonBoth();
    }
};

} // namespace

// Three like tables into one: the target is emptied once ("Replace") and then holds
// the rows of all three.
TEST_F(SimilarTablesWizard, CopiesThreeLikeTablesIntoOne) {
    TWizardDriver wizard("TableSetToTable");
    wizard.Wizard().Start();
    ASSERT_EQ(wizard.PageName(), "TSelectSourceDBSchemaDlg");
    EXPECT_EQ(wizard.Page().windowTitle(), "Open Source");
    wizard.Choose("cbbSourceSchema", "shop");
    auto& tables = wizard.Control<QTableWidget>("grdTableList");
    EXPECT_GE(tables.rowCount(), 8);

    wizard.Click("btnSelectNone");
    wizard.Next();
    EXPECT_EQ(Dialogs->Messages(), QStringList({"Please select items."}));
    CheckOnlyRows(tables, {"part1", "part2", "part3"});
    wizard.Next();

    ASSERT_EQ(wizard.PageName(), "TSetTableDlg");
    wizard.Choose("cbbDestSchema", "shop");
    wizard.Choose("cbbDestTable", "parts");
    wizard.Choose("cbbLoadType", "Replace");
    auto& fields = wizard.Control<QTableWidget>("grdFields");
    // One row per column, with the source and target names in the second and third cells and the
    // other cells empty.
    EXPECT_EQ(GridRows(fields), QStringList({"|id|id||", "|label|label||"}));
    wizard.Next();
    ASSERT_EQ(wizard.PageName(), "TPreviewSummaryDlg");
    wizard.Next();
    wizard.WaitForRun();

    // The check fails if the old row survived, or if a later table's rows wiped out an earlier
    // one's.
    EXPECT_EQ(Databases.Target->Query("select * from shop.parts order by id"),
              Databases.Source->Query("select * from shop.part1 union all select * from shop.part2 "
                                      "union all select * from shop.part3 order by id"));
    Dialogs->AnswerConfirm(false);
    wizard.Click("btnClose");
}
