/*
 * Runs the Query To Table wizard with one query. It checks how the query page handles an empty
 * query, a query the server rejects and a valid one. It then maps the query's five columns onto a
 * target table and compares the copied rows with the query's own result. The fixture logs on to
 * both databases before each test.
 */
#include "support/UGuiTest.h"
#include "support/UQtPrint.h"
#include "support/UWizardDriver.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {
// Five columns from a join limited to shipped orders, with the state cast to text; the source
// yields 750 such rows.
const char* const ShippedQuery =
    "select o.id as order_id, c.name as customer, o.state::text as state, o.ordered_at, o.total "
    "from shop.orders o join shop.customers c on c.id = o.customer_id where o.state = 'shipped'";

class QueryToTableWizard : public TGuiTest {
protected:
    QueryToTableWizard() { LogonBoth(); }
};
} // namespace

// "Show Data" fills the grid with at most ten rows; a query the server refuses is
// reported with the server's message and the page stays; the copy of a good query
// equals the query's result.
TEST_F(QueryToTableWizard, ShowsDataRefusesABadQueryAndCopiesTheResult) {
    TWizardDriver wizard("QueryToTable");
    wizard.Wizard().Start();
    ASSERT_EQ(wizard.PageName(), "TOpenQueryDlg");
    auto& sql = wizard.Control<QPlainTextEdit>("edtSql");

    wizard.Next();
    // An empty query is refused on Next with this message, and the page does not advance.
    EXPECT_EQ(Dialogs->Messages(), QStringList({"Please input query."}));
    ASSERT_EQ(wizard.PageName(), "TOpenQueryDlg");

    sql.setPlainText("select nope from shop.orders");
    wizard.Click("btnGetFields");
    // Messages accumulate, so the server's refusal comes second, after the empty-query message.
    ASSERT_EQ(Dialogs->Messages().size(), 2);
    EXPECT_TRUE(Dialogs->Messages()[1].contains("column \"nope\" does not exist"))
        << Dialogs->Messages()[1].toStdString();
    ASSERT_EQ(wizard.PageName(), "TOpenQueryDlg");

    sql.setPlainText(ShippedQuery);
    wizard.Click("btnGetFields");
    auto& data = wizard.Control<QTableWidget>("grdData");
    // Eleven rows: a header row carrying the column names, then at most ten data rows.
    EXPECT_EQ(data.rowCount(), 11);
    EXPECT_EQ(data.item(0, 1)->text(), "order_id");

    wizard.Next();
    ASSERT_EQ(wizard.PageName(), "TSetTableDlg");
    wizard.Choose("cbbDestSchema", "shop");
    wizard.Choose("cbbDestTable", "shipped_orders");
    auto& fields = wizard.Control<QTableWidget>("grdFields");
    ASSERT_EQ(fields.rowCount(), 5);
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(fields.item(row, 2)->text(), fields.item(row, 1)->text());
    wizard.Next();
    wizard.Next();
    wizard.WaitForRun();

    // The query has no order, so both sides are ordered by the first column before they are
    // compared.
    const std::string ordered = std::string(ShippedQuery) + " order by 1";
    EXPECT_EQ(Databases.Target->Query("select * from shop.shipped_orders order by 1"),
              Databases.Source->Query(ordered));
    EXPECT_EQ(Databases.Target->Scalar("select count(*) from shop.shipped_orders"), "750");
    Dialogs->AnswerConfirm(false);
    wizard.Click("btnClose");
    EXPECT_TRUE(wizard.Wizard().Ended());
}
