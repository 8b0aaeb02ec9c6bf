/*
 * Drives the main window's source object tree against the logged-on test databases. It covers
 * listing schemas, tables and views, dropping a table only after confirmation, opening data in an
 * SQL window, the paged data viewer and the read-only structure view. Before each test the fixture
 * turns the launch setting off, logs both factories on, shows the window, runs FormShow and picks
 * the shop schema. Names walks the schema item at the top and its group children, and Select finds
 * one item anywhere in the tree by its exact text.
 */
#include "app/UAppSettings.h"
#include "ui/main/UBackgroundTask.h"
#include "ui/main/UCreateTableDlg.h"
#include "ui/main/UDBObjectView.h"
#include "ui/main/UMainForm.h"
#include "ui/main/UMDIPager.h"
#include "ui/main/UQueryModel.h"
#include "ui/main/USqlForm.h"
#include "ui/main/UViewDataForm.h"

#include "support/UGuiTest.h"
#include "support/UQtPrint.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

class ObjectTrees : public TGuiTest {
protected:
    void SetUp() override {
        TAppSettings::SaveShowLaunch(false);
        LogonBoth();
        Window = std::make_unique<TMainForm>();
        Window->show();
        Window->FormShow();
        Tree = Window->findChild<QTreeWidget*>("tvSourceDB");
        Menu = Window->findChild<QMenu*>("pmSourceDBTree");
        ChooseEntry(*Window->findChild<QComboBox*>("cbbSourceSchema"), "shop");
    }
    // The names under the group "Tables" or "Views".
    QStringList Names(const QString& group) const {
        QStringList names;
        QTreeWidgetItem* root = Tree->topLevelItem(0);
        // A tree without a top-level item gives an empty list.
        for (int g = 0; root && g < root->childCount(); ++g) {
            if (root->child(g)->text(0) != group)
                continue;
            for (int i = 0; i < root->child(g)->childCount(); ++i)
                names << root->child(g)->child(i)->text(0);
        }
        return names;
    }
    void Select(const QString& name) {
        // Exactly one match is required. A missing name, or a name found twice, fails the test,
        // and ASSERT_EQ returns from Select only.
        const QList<QTreeWidgetItem*> found = Tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        Tree->setCurrentItem(found[0]);
    }
    QAction* MenuItem(const char* name) const { return Menu->findChild<QAction*>(name); }

    std::unique_ptr<TMainForm> Window;
    QTreeWidget* Tree = nullptr;
    QMenu* Menu = nullptr;
};

} // namespace

TEST_F(ObjectTrees, ListTheSchemasTablesAndViewsAndFollowAnotherSchema) {
    EXPECT_EQ(Tree->topLevelItem(0)->text(0), "shop");
    EXPECT_EQ(Names("Tables"),
              QStringList({"customers", "events", "order_items", "orders", "products"}));
    EXPECT_EQ(Names("Views"), QStringList{"vip_customers"});
    // The menu: the tree's own items first, then the wizards.
    QStringList captions;
    for (QAction* action : Menu->actions())
        captions << action->text();
    EXPECT_EQ(captions.mid(0, 5), QStringList({"Refresh", "Create Table", "Drop Table",
                                               "View Table Struct", "View Table Data"}));
    EXPECT_TRUE(captions.contains("Table To Table Copy"));

    Databases.Source->Exec("CREATE SCHEMA sales; CREATE TABLE sales.invoices (id int);"
                           "CREATE VIEW sales.open_invoices AS SELECT * FROM sales.invoices");
    MenuItem("mniRefresh")->trigger();
    auto* schemas = Window->findChild<QComboBox*>("cbbSourceSchema");
    // A second logon reads the schemas again.
    Window->Logoff();
    LogonBoth();
    Window->Logon();
    ChooseEntry(*schemas, "sales");
    EXPECT_EQ(Tree->topLevelItem(0)->text(0), "sales");
    EXPECT_EQ(Names("Tables"), QStringList{"invoices"});
    EXPECT_EQ(Names("Views"), QStringList{"open_invoices"});
}

TEST_F(ObjectTrees, DropTableNamesTheQualifiedTableAndDropsOnlyOnOk) {
    // The quotes in the SQL are doubled, so the table is named Odd "Name", which is how the tree
    // shows it.
    Databases.Source->Exec(R"(CREATE TABLE shop."Odd ""Name""" (id int))");
    MenuItem("mniRefresh")->trigger();
    Select(R"(Odd "Name")");

    // Refusing the confirmation leaves the table. Both confirmations show the same text, with
    // schema and table each quoted and the inner quotes doubled.
    Dialogs->AnswerConfirm(false);
    MenuItem("mniDropTable")->trigger();
    EXPECT_TRUE(Names("Tables").contains(R"(Odd "Name")"));

    Dialogs->AnswerConfirm(true);
    MenuItem("mniDropTable")->trigger();
    // The tree no longer lists the table after the drop, with no separate refresh.
    EXPECT_FALSE(Names("Tables").contains(R"(Odd "Name")"));
    EXPECT_EQ(Databases.Source->Scalar("select count(*) from pg_tables where tablename like 'Odd%'"), "0");
    const QString confirm = R"(confirm: Drop table "shop"."Odd ""Name"""?)";
    EXPECT_EQ(Dialogs->Shown, QStringList({confirm, confirm}));
}

TEST_F(ObjectTrees, AViewOrAGroupIsNoTableToDropButItsDataCanBeViewed) {
    // With a view selected, the table-only items are disabled. Calling their handlers directly
    // still answers with a message instead of acting.
    Select("vip_customers");
    EXPECT_FALSE(MenuItem("mniDropTable")->isEnabled());
    EXPECT_FALSE(MenuItem("mniViewTableStruct")->isEnabled());
    Window->SourceView().DropTable();
    Window->SourceView().ViewTableStruct();
    EXPECT_EQ(Dialogs->Messages(), QStringList({"Please select a table.", "Please select a table."}));

    // The data opens in an SQL window of its own, running the statement.
    MenuItem("mniViewTableData")->trigger();
    auto* tabs = Window->findChild<QTabBar*>("pgcChild");
    ASSERT_EQ(tabs->count(), 1);
    // The tab title is the source side's caption followed by the statement, which quotes both
    // schema and view.
    EXPECT_EQ(tabs->tabText(0), R"(Source PostgreSQL: select * from "shop"."vip_customers")");
    auto* sql = qobject_cast<TSqlForm*>(Window->Pager().ActiveChild());
    ASSERT_NE(sql, nullptr);
    EXPECT_EQ(sql->SqlText(), R"(select * from "shop"."vip_customers")");

    // Selecting the group Tables leaves no table or view chosen, so the view-data action refuses.
    Select("Tables");
    Window->findChild<QAction*>("actSourceViewTableData")->trigger();
    EXPECT_EQ(Dialogs->Messages().last(), "Please select a source table or view.");
}

TEST_F(ObjectTrees, TheDataViewerReadsFiftyRowsAtATimeAndCountsBeside) {
    // 100000 rows. Even ids have NULL in wide and odd ids have 300 x's. So row index 1 (id 2) is
    // NULL, while the wide text of the odd rows pushes column 1 to the width limit.
    Databases.Source->Exec("CREATE TABLE shop.big AS SELECT i AS id, CASE WHEN i % 2 = 0 THEN NULL "
                           "ELSE repeat('x', 300) END AS wide FROM generate_series(1, 100000) i");
    QStringList seen;
    Dialogs->OnDialog("ViewDataForm", [&](QDialog& dialog) {
        auto* grid = dialog.findChild<QTableView*>("grdData");
        auto* model = qobject_cast<TQueryModel*>(grid->model());
        ASSERT_NE(model, nullptr);
        // The model starts with 50 rows, and one fetchMore adds 50 more, making 100.
        seen << QString::number(model->rowCount());
        model->fetchMore({});
        seen << QString::number(model->rowCount());
        // Value answers a null for SQL NULL, while data() displays it as "(null)".
        seen << model->Value(0, 0) << (model->Value(1, 1).isNull() ? "NULL" : "not null")
             << model->data(model->index(1, 1)).toString();
        EXPECT_LE(grid->columnWidth(1), TViewDataForm::MaxColumnWidth);
        EXPECT_EQ(grid->columnWidth(1), TViewDataForm::MaxColumnWidth);
        // The count runs in the background. Once it finishes, txtCount reads "100000 Records",
        // while the model still has rows left to fetch.
        ASSERT_TRUE(BackgroundTask::WaitForAll(30000));
        seen << dialog.findChild<QLabel*>("txtCount")->text();
        EXPECT_TRUE(model->canFetchMore({}));
    });
    TViewDataForm viewer(Window.get());
    viewer.SetObjectFactory(SourceFactory());
    EXPECT_TRUE(viewer.ShowData("select * from shop.big order by id"));
    // The entries are, in order: the rows at first, the rows after one fetch, the first id, the
    // null check, the displayed null and the count.
    EXPECT_EQ(seen, QStringList({"50", "100", "1", "NULL", "(null)", "100000 Records"}));
}

TEST_F(ObjectTrees, ViewTableStructShowsTheTablesColumnsViewOnly) {
    Select("orders");
    QStringList columns;
    bool viewOnly = false;
    Dialogs->OnDialog("CreateTableDlg", [&](QDialog& dialog) {
        auto* grid = dialog.findChild<QTableWidget*>("grdColumns");
        ASSERT_NE(grid, nullptr);
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->item(row, 0))
                columns << grid->item(row, 0)->text();
        // The menu opens the create-table dialog in view-only mode.
        viewOnly = qobject_cast<TCreateTableDlg*>(&dialog)->ViewOnly();
    });
    MenuItem("mniViewTableStruct")->trigger();
    EXPECT_TRUE(viewOnly);
    // Only the first three columns are compared, in the table's column order.
    EXPECT_EQ(columns.mid(0, 3), QStringList({"id", "customer_id", "state"})) << columns.join(",").toStdString();
}
