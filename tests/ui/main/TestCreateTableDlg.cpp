/*
 * Drives the create-table dialog through its real controls against a logged-on test target
 * database. A test types a name, adds column and index rows with the Insert buttons and presses
 * OK. It then checks the messages the scripted dialogs recorded and what the server now holds. The
 * fixture joins a PostgreSQL table creator to the target's SQL executor and dictionary and loads
 * an empty field list, so each test starts with a blank design.
 */
#include "ui/main/UCreateTableDlg.h"

#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "db/UTableCreator.h"
#include "db/UTableInfo.h"
#include "db/UUniSqlExecutor.h"
#include "ui/main/UControls.h"
#include "ui/main/UQsci.h"

#include "support/UGuiTest.h"
#include "support/UQtPrint.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

// One column as Design types it; Key sets the checkbox in grid column 4.
struct TColumnRow {
    const char* Name;
    const char* Type;
    bool Key = false;
};
struct TIndexRow {
    const char* Name;
    const char* Columns;
};

class CreateTableDialog : public TGuiTest {
protected:
    // The header comment says the real factory makes its dictionary and executor once logged on,
    // so LogonFactory runs before either is handed to the creator or the dialog.
    CreateTableDialog() : Creator(TDBObjectFactory::NewTableCreator("Postgres")) {
        LogonFactory(TargetFactory(), *Databases.Target);
        Creator->SetExecutor(TargetFactory().GetSqlExecutor());
        Dialog.SetTableCreator(Creator.get());
        Dialog.SetDictionary(*TargetFactory().GetDictionary());
        // NoFields is declared before Dialog, so it outlives the dialog that holds a pointer to
        // it. Its emptiness gives the grids no proposed columns.
        Dialog.SetInitialFields(&NoFields);
        Dialog.LoadInitialFields();
    }

    QTableWidget* Columns() { return GetControl<QTableWidget>(&Dialog, "grdColumns"); }
    QTableWidget* Indexes() { return GetControl<QTableWidget>(&Dialog, "grdIndexes"); }
    void Click(const char* name) { QTest::mouseClick(GetControl<QAbstractButton>(&Dialog, name), Qt::LeftButton); }
    QString Page() { return GetControl<QTabWidget>(&Dialog, "pcTable")->currentWidget()->objectName(); }

    // Adds rows as a user does: Insert, then the cells.
    void Design(const QString& table, std::initializer_list<TColumnRow> columns,
                std::initializer_list<TIndexRow> indexes = {}) {
        GetControl<QLineEdit>(&Dialog, "edtTableName")->setText(table);
        for (const TColumnRow& column : columns) {
            // The last row is made current before Insert, and the row after it, rowCount() - 1, is
            // filled in; this relies on Insert adding the new row after the current one.
            Columns()->setCurrentCell(Columns()->rowCount() - 1, 0);
            Click("btnInsertColumn");
            const int row = Columns()->rowCount() - 1;
            Columns()->item(row, 0)->setText(column.Name);
            Columns()->item(row, 1)->setText(column.Type);
            // Grid columns: 0 is the name, 1 the type, 3 Not Null and 4 the primary key.
            Columns()->item(row, 4)->setCheckState(column.Key ? Qt::Checked : Qt::Unchecked);
        }
        for (const TIndexRow& index : indexes) {
            Indexes()->setCurrentCell(Indexes()->rowCount() - 1, 0);
            Click("btnInsertIndex");
            const int row = Indexes()->rowCount() - 1;
            Indexes()->item(row, 0)->setText(index.Name);
            // Index grid column 1 takes a comma-separated column list, as in "code,weight".
            Indexes()->item(row, 1)->setText(index.Columns);
        }
    }

    TNameValueList NoFields;
    std::unique_ptr<TTableCreator> Creator;
    TCreateTableDlg Dialog;
};

TEST_F(CreateTableDialog, RefusesABadDesignWithItsMessageAndSelectsTheCell) {
    // 64 characters, one more than the 63 the messages allow.
    const QString longName(64, 'n');
    // In the duplicate case "ID" on row 2 passes, while " id " on row 3 clashes with row 1. So
    // names are compared after trimming, with case kept. Message rows count from 1, while Row and
    // Column here count from 0.
    const struct {
        const char* Case;
        QString Table;
        std::initializer_list<TColumnRow> Columns;
        std::initializer_list<TIndexRow> Indexes;
        QString Message;
        const char* Page; // and the selected cell's row and column
        int Row, Column;
    } cases[] = {
        {"blank name", "  ", {{"id", "integer"}}, {}, "Please input Table Name", "tsColumns", -1, -1},
        {"long name", longName, {{"id", "integer"}}, {}, "Table Name length can not > 63.", "tsColumns", -1, -1},
        {"no column", "t", {}, {}, "No Field, Please add", "tsColumns", -1, -1},
        {"blank field", "t", {{"id", "integer"}, {" ", "integer"}}, {},
         "Please input Field Name, Row: 2", "tsColumns", 1, 0},
        {"long field", "t", {{longName.toUtf8().constData(), "integer"}}, {},
         "Field Name length can not > 63. Row: 1", "tsColumns", 0, 0},
        {"no type", "t", {{"id", "integer"}, {"b", ""}}, {},
         "Please select Data Type, Row: 2", "tsColumns", 1, 1},
        {"text key", "t", {{"id", "TEXT", true}}, {},
         "can not set primary key to data type TEXT", "tsColumns", 0, 4},
        {"duplicate", "t", {{"id", "integer"}, {"ID", "integer"}, {" id ", "integer"}}, {},
         "Duplicate column name \"id\" at row 1 and row 3", "tsColumns", 2, 0},
        {"blank index", "t", {{"id", "integer"}}, {{"", "id"}},
         "Please input Index Name, Row: 1", "tsIndexes", 0, 0},
        {"no index columns", "t", {{"id", "integer"}}, {{"t_id", " "}},
         "Please input Columns, Row: 1", "tsIndexes", 0, 1},
        {"duplicate index", "t", {{"id", "integer"}}, {{"t_a", "id"}, {"t_a", "id"}},
         "Duplicate index name \"t_a\" at row 1 and row 2", "tsIndexes", 1, 0},
    };
    for (const auto& c : cases) {
        // Reloading the empty initial fields clears the grids, so each case starts from a blank
        // design in the same dialog; the "no column" case depends on this.
        Dialog.LoadInitialFields();
        Design(c.Table, c.Columns, c.Indexes);
        // Cleared so that Messages holds only what this OK press raised.
        Dialogs->Shown.clear();
        Click("OKBtn");
        ASSERT_EQ(Dialogs->Messages(), QStringList{c.Message}) << c.Case;
        EXPECT_FALSE(Dialog.Created) << c.Case;
        EXPECT_EQ(Page(), c.Page) << c.Case;
        // Row -1 marks a message about the table as a whole, where no cell is checked.
        if (c.Row >= 0) {
            QTableWidget* grid = QString(c.Page) == "tsColumns" ? Columns() : Indexes();
            EXPECT_EQ(grid->currentRow(), c.Row) << c.Case;
            EXPECT_EQ(grid->currentColumn(), c.Column) << c.Case;
        }
    }
    // None of the refused designs reached the server.
    EXPECT_EQ(Databases.Target->Scalar("select count(*) from pg_tables where tablename = 't'"), "0");
}

TEST_F(CreateTableDialog, CreatesTheDesignedTableWithItsIndex) {
    GetControl<QComboBox>(&Dialog, "cbbSchema")->setCurrentText("shop");
    // The single index covers code and weight. The expected index name, parcels_code_parcels, is
    // the typed name followed by the table name.
    Design("parcels", {{"id", "integer", true}, {"code", "varchar(20)"}, {"weight", "numeric(8,3)"}},
           {{"parcels_code", "code,weight"}});
    // Index grid column 2 holds the kind; NON_UNIQUE gives a plain CREATE INDEX.
    Indexes()->item(0, 2)->setText("NON_UNIQUE");
    // On success the dialog shows an SqlMessageForm. Its handler presses Close so that the modal
    // run returns.
    Dialogs->OnDialog("SqlMessageForm", [](QDialog& form) {
        QTest::mouseClick(form.findChild<QPushButton*>("btnClose"), Qt::LeftButton);
    });
    // Shown here so that isVisible can later prove OK closed it.
    Dialog.show();
    Click("OKBtn");
    EXPECT_TRUE(Dialog.Created);
    EXPECT_FALSE(Dialog.isVisible());
    EXPECT_TRUE(Dialogs->Shown.contains("dialog: SqlMessageForm")) << Dialogs->Shown.join("|").toStdString();
    EXPECT_EQ(Databases.Target->Scalar(
                  "select string_agg(attname || ' ' || format_type(atttypid, atttypmod), ', ' order by attnum)"
                  " from pg_attribute where attrelid = 'shop.parcels'::regclass and attnum > 0"),
              "id integer, code character varying(20), weight numeric(8,3)");
    // pk_parcels, the primary key's index, is left out, so only the designed index is compared.
    EXPECT_EQ(Databases.Target->Scalar(
                  "select string_agg(indexdef, '; ') from pg_indexes where tablename = 'parcels'"
                  " and indexname <> 'pk_parcels'"),
              "CREATE INDEX parcels_code_parcels ON shop.parcels USING btree (code, weight)");
}

TEST_F(CreateTableDialog, ATableTheServerRefusesKeepsTheDialogOpen) {
    GetControl<QComboBox>(&Dialog, "cbbSchema")->setCurrentText("shop");
    // The check below expects the server to answer that customers already exists.
    Design("customers", {{"id", "integer"}});
    Dialog.show();
    Click("OKBtn");
    EXPECT_FALSE(Dialog.Created);
    // The server's error is shown once, and the dialog stays open so the design can be changed.
    EXPECT_TRUE(Dialog.isVisible());
    ASSERT_EQ(Dialogs->Errors().size(), 1) << Dialogs->Shown.join("|").toStdString();
    EXPECT_TRUE(Dialogs->Errors()[0].contains("already exists")) << Dialogs->Errors()[0].toStdString();
}

TEST_F(CreateTableDialog, LoadsProposedFieldsAndSwitchesTheirTypes) {
    TNameValueList fields;
    // "first name" and "first-name" both become first_name, so the second one gets the suffix
    // _001. Its empty type becomes varchar(255).
    fields.SetValue("first name", "integer");
    fields.SetValue("first-name", "");
    fields.SetValue("notes", "text");
    Dialog.SetInitialFields(&fields);
    Dialog.LoadInitialFields();
    ASSERT_EQ(Columns()->rowCount(), 3);
    EXPECT_EQ(Columns()->item(0, 0)->text(), "first_name");
    EXPECT_EQ(Columns()->item(1, 0)->text(), "first_name_001");
    EXPECT_EQ(Columns()->item(1, 1)->text(), "varchar(255)");
    EXPECT_TRUE(Columns()->isColumnHidden(5)) << "no auto-increment column for PostgreSQL";

    auto* mode = GetControl<QComboBox>(&Dialog, "cbbFieldTypeMode");
    EXPECT_EQ(mode->currentText(), "Auto Detect");
    // Choosing one type in the mode box puts it on every row.
    mode->setCurrentText("text");
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(Columns()->item(row, 1)->text(), "text");
    Columns()->setCurrentCell(2, 0);
    Click("btnInsertColumn");
    Columns()->item(3, 0)->setText("added");
    // Auto Detect restores each proposed field's own type. The row added since had no proposed
    // type, so its type stays empty.
    mode->setCurrentText("Auto Detect");
    EXPECT_EQ(Columns()->item(0, 1)->text(), "integer");
    EXPECT_EQ(Columns()->item(2, 1)->text(), "text");
    EXPECT_EQ(Columns()->item(3, 1)->text(), "");

    // Clearing Not Null clears the key; setting the key does not set Not Null.
    Columns()->item(0, 4)->setCheckState(Qt::Checked);
    EXPECT_EQ(Columns()->item(0, 3)->checkState(), Qt::Unchecked);
    // The key is still checked from above. Not Null is set and then cleared, and the key has to
    // clear with it.
    Columns()->item(0, 3)->setCheckState(Qt::Checked);
    Columns()->item(0, 3)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(Columns()->item(0, 4)->checkState(), Qt::Unchecked);
}

TEST_F(CreateTableDialog, ViewSqlShowsTheStatementsEvenForAnUnnamedTable) {
    // The table name is blank: the SQL view still builds the statements, and OK later refuses with
    // the blank-name message.
    Design("", {{"id", "integer", true}, {"code", "varchar(20)"}}, {{"by_code", "CODE"}});
    auto* change = GetControl<QToolButton>(&Dialog, "btnChangeView");
    // The caption names the view that is showing: "View Form" at first, "View SQL" after
    // switching.
    EXPECT_EQ(change->text(), "View Form");
    GetControl<QAction>(&Dialog, "pmiViewSQL")->trigger();
    EXPECT_EQ(change->text(), "View SQL");
    EXPECT_FALSE(GetControl<QWidget>(&Dialog, "pnlDesign")->isVisibleTo(&Dialog));
    EXPECT_TRUE(GetControl<QWidget>(&Dialog, "pnlSql")->isVisibleTo(&Dialog));
    const QString sql = GetControl<QsciScintilla>(&Dialog, "synSql")->text();
    EXPECT_TRUE(sql.startsWith("create table ")) << sql.toStdString();
    // Column names are quoted in the generated SQL.
    EXPECT_TRUE(sql.contains("\"code\"")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("by_code")) << sql.toStdString();
    // OK from the SQL view runs the same checks as from the form.
    Click("OKBtn");
    EXPECT_EQ(Dialogs->Messages(), QStringList{"Please input Table Name"});
    GetControl<QAction>(&Dialog, "pmiViewForm")->trigger();
    EXPECT_TRUE(GetControl<QWidget>(&Dialog, "pnlDesign")->isVisibleTo(&Dialog));
}

TEST_F(CreateTableDialog, ViewTableStructShowsColumnsAndIndexesReadOnly) {
    // The structure is read from the source database, so the source factory is logged on as well.
    LogonFactory(SourceFactory(), *Databases.Source);
    TCreateTableDlg view;
    view.SetViewOnly();
    QStringList seen;
    // ViewTableStruct runs the dialog modally. The handler reads the grids while the dialog is
    // open and then presses OK to close it.
    Dialogs->OnDialog("CreateTableDlg", [&](QDialog& dialog) {
        auto* columns = dialog.findChild<QTableWidget*>("grdColumns");
        for (int row = 0; row < columns->rowCount(); ++row)
            seen << columns->item(row, 0)->text() + " " + columns->item(row, 1)->text() +
                        (columns->item(row, 4)->checkState() == Qt::Checked ? " key" : "");
        auto* indexes = dialog.findChild<QTableWidget*>("grdIndexes");
        for (int row = 0; row < indexes->rowCount(); ++row)
            seen << "index " + indexes->item(row, 1)->text() + " " + indexes->item(row, 2)->text();
        for (const char* button : {"btnInsertColumn", "btnDeleteColumn", "btnInsertIndex", "btnDeleteIndex"})
            EXPECT_FALSE(dialog.findChild<QToolButton*>(button)->isVisibleTo(&dialog)) << button;
        EXPECT_EQ(dialog.findChild<QComboBox*>("cbbSchema")->currentText(), "shop");
        EXPECT_EQ(dialog.findChild<QLineEdit*>("edtTableName")->text(), "orders");
        QTest::mouseClick(dialog.findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    });
    TCreateTableDlg::ViewTableStruct(view, SourceFactory(), "shop", "orders");
    EXPECT_TRUE(seen.contains("id bigserial key")) << seen.join("|").toStdString();
    EXPECT_TRUE(seen.contains("index customer_id NON_UNIQUE")) << seen.join("|").toStdString();
    // Seven column rows and one index row for shop.orders.
    EXPECT_EQ(seen.size(), 7 + 1) << seen.join("|").toStdString();
    // Pressing OK in view-only mode creates nothing.
    EXPECT_FALSE(view.Created);
}

} // namespace
