/*
 * Exercises the SQL window against the source sample database: running statements and scripts in
 * the background, filling the result grid in batches, the information pane for counts, errors and
 * stops, variable substitution, closing a result left unread, copying from the grid, writing cell
 * edits back to their table, and saving and loading files. Each SqlWindow test gets a new form
 * bound to the logged-on source factory. Run sets the text, clicks Run and waits for all
 * background tasks, so the checks that follow see a finished run. GridShown tells which pane the
 * last run left in view, the rows or the information text. SqlWindowEdits adds typing through the
 * grid's cell editor and reading values straight from the database.
 */
#include "ui/main/USqlForm.h"

#include "ui/main/UBackgroundTask.h"
#include "ui/main/UControls.h"
#include "ui/main/UPanDBGrid.h"
#include "ui/main/UQueryModel.h"
#include "ui/main/USqlMruList.h"
#include "ui/main/UTextViewer.h"

#include "support/UGuiTest.h"
#include "support/UQtPrint.h"

#include "ui/main/UQsci.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

namespace {

class SqlWindow : public TGuiTest {
protected:
    SqlWindow() {
        LogonFactory(SourceFactory(), *Databases.Source);
        Form = new TSqlForm(SourceFactory());
        Form->show();
    }

    void Run(const QString& sql) {
        Form->SetSqlText(sql);
        Click("tbRun");
        // A failing ASSERT inside this void helper only returns from Run, so the calling test
        // carries on.
        ASSERT_TRUE(BackgroundTask::WaitForAll(30000));
    }
    void Click(const char* button) {
        QTest::mouseClick(GetControl<QToolButton>(Form, button), Qt::LeftButton);
    }
    TPanDBGrid* Grid() const { return GetControl<TPanDBGrid>(Form, "SqlGrid"); }
    // Null if the grid's model is not a TQueryModel.
    TQueryModel* Model() const { return qobject_cast<TQueryModel*>(Grid()->model()); }
    // isVisibleTo compares against the form itself, so the result does not depend on whether the
    // form's own window is on screen.
    bool GridShown() const {
        return GetControl<QWidget>(Form, "pnlGrid")->isVisibleTo(Form) &&
               !GetControl<QWidget>(Form, "pnlInfo")->isVisibleTo(Form);
    }
    QString Info() const { return GetControl<QTextEdit>(Form, "memInfo")->toPlainText(); }
    // Colours the first match of the text; if the text is not found it returns an invalid QColor,
    // which fails any comparison with a real colour.
    QColor InfoColor(const QString& text) const {
        const QTextDocument* document = GetControl<QTextEdit>(Form, "memInfo")->document();
        const QTextCursor at = document->find(text);
        return at.isNull() ? QColor() : at.charFormat().foreground().color();
    }
    QString Status() const { return GetControl<QStatusBar>(Form, "SqlStatusBar")->currentMessage(); }

    TSqlForm* Form;
};

TEST_F(SqlWindow, AQueryFillsTheGridFiftyRowsAtATimeAsItScrolls) {
    Run("select id, name from shop.customers order by id");
    ASSERT_TRUE(GridShown()) << Info().toStdString();
    EXPECT_EQ(Model()->columnCount(), 2);
    EXPECT_EQ(Model()->headerData(1, Qt::Horizontal).toString(), "name");
    // The first batch is 50 rows, and the "+" in the status means that more rows remain unread.
    EXPECT_EQ(Model()->rowCount(), 50);
    EXPECT_EQ(Model()->Value(0, 0), "1");
    EXPECT_TRUE(Status().startsWith("50+ record(s)  ")) << Status().toStdString();
    // Scrolling to the bottom and letting events run fetches at least one more batch of 50.
    Grid()->scrollToBottom();
    QCoreApplication::processEvents();
    EXPECT_GE(Model()->rowCount(), 100);
    // FetchAll reads the remaining rows, 1500 in all, and the status drops the "+".
    Model()->FetchAll();
    EXPECT_EQ(Model()->rowCount(), 1500);
    EXPECT_EQ(Model()->Value(1499, 0), "1500");
    EXPECT_TRUE(Status().startsWith("1500 record(s)  ")) << Status().toStdString();
}

// Rows show whenever the server answers with rows, whatever the first word.
TEST_F(SqlWindow, RowsShowForEveryStatementThatReturnsThem) {
    // Each case gives a statement, the name of its first column and the first value, covering
    // leading blanks, WITH, VALUES, TABLE, SHOW, EXPLAIN, a script whose last statement returns
    // rows, and a leading comment followed by a parenthesis.
    const struct {
        const char* Sql;
        const char* Column;
        const char* First;
    } cases[] = {
        {"   select 1 as a", "a", "1"},
        {"with t(a) as (select 2) select a from t", "a", "2"},
        {"values (3)", "column1", "3"},
        {"table shop.customers", "id", "1"},
        {"show DateStyle", "DateStyle", "ISO, MDY"},
        {"explain select 1", "QUERY PLAN", "Result  (cost=0.00..0.01 rows=1 width=4)"},
        {"create temp table t(a int); insert into t values (4) returning a", "a", "4"},
        {"/* lead */ (select 5 as a)", "a", "5"},
    };
    for (const auto& c : cases) {
        Run(c.Sql);
        ASSERT_TRUE(GridShown()) << c.Sql << ": " << Info().toStdString();
        EXPECT_EQ(Model()->headerData(0, Qt::Horizontal).toString(), c.Column) << c.Sql;
        EXPECT_EQ(Model()->Value(0, 0), c.First) << c.Sql;
    }
}

TEST_F(SqlWindow, AScriptShowsTheRowsItAffectedAndTheTime) {
    // The counts add up as follows: 3 inserted, 2 updated (rows 2 and 3 become 3 and 4), and 1
    // deleted (x = 4), giving 6. The select in the middle adds nothing and shows no grid, because
    // it is not the last statement.
    Run("create temp table t(x int);\n"
        "insert into t select generate_series(1, 3);\n"
        "update t set x = x + 1 where x > 1;\n"
        "select * from t;\n"
        "delete from t where x = 4;");
    ASSERT_FALSE(GridShown());
    const QStringList lines = Info().split('\n');
    // The information text is exactly two lines, the total and the elapsed time.
    ASSERT_EQ(lines.size(), 2) << Info().toStdString();
    EXPECT_EQ(lines[0], "6 Affected");
    EXPECT_TRUE(lines[1].endsWith(" seconds. ")) << lines[1].toStdString();
    EXPECT_EQ(InfoColor("6 Affected"), QColor(Qt::black));
}

TEST_F(SqlWindow, AnErrorShowsInRedAndAbortsTheRestOfTheScript) {
    // The third statement fails, so the fourth never runs. The first insert is still reported, and
    // the temp table with its one row is still there on the next Run, which uses the same session.
    Run("create temp table t(x int);\n"
        "insert into t values (1);\n"
        "insert into no_such_table values (1);\n"
        "insert into t values (2);");
    ASSERT_FALSE(GridShown());
    const QString message = "relation \"no_such_table\" does not exist";
    EXPECT_TRUE(Info().contains(message)) << Info().toStdString();
    EXPECT_EQ(InfoColor(message), QColor(Qt::red));
    EXPECT_TRUE(Info().contains("1 Affected")) << Info().toStdString();
    Run("select count(*) from t");
    ASSERT_TRUE(GridShown()) << Info().toStdString();
    EXPECT_EQ(Model()->Value(0, 0), "1");
}

TEST_F(SqlWindow, DefinedVariablesAndMacrosAreFilledIn) {
    // DEFINE accepts spaces around "=". The DEFINE placed after "--" still sets id to 7, without
    // its quotes, as the comparison with the row whose id is 7 shows.
    Run("DEFINE tbl=customers col = name\n"
        "-- DEFINE id=\"7\"\n"
        "select &&col from shop.&&tbl where id = &&id");
    ASSERT_TRUE(GridShown()) << Info().toStdString();
    EXPECT_EQ(Model()->headerData(0, Qt::Horizontal).toString(), "name");
    EXPECT_EQ(Model()->Value(0, 0), QString::fromStdString(Databases.Source->Scalar(
                                         "select name from shop.customers where id = 7")));

    Dialogs->AnswerPrompt(QString("41"));
    // Only &n, which is not defined, prompts for a value (41 + 1 gives 42); "5 & 3" with a space
    // is bitwise and, giving 1, and '&quoted' inside a string literal is left as it is.
    Run("select &n::int + 1 as answer, 5 & 3 as bits, '&quoted' as text");
    EXPECT_TRUE(Dialogs->Shown.contains("prompt: Enter value for \"n\"")) << Dialogs->Shown.join("|").toStdString();
    ASSERT_TRUE(GridShown()) << Info().toStdString();
    EXPECT_EQ(Model()->Value(0, 0), "42");
    EXPECT_EQ(Model()->Value(0, 1), "1");
    EXPECT_EQ(Model()->Value(0, 2), "&quoted");
}

TEST_F(SqlWindow, StopExecuteCancelsALongStatementAtOnce) {
    auto* stop = GetControl<QAction>(Form, "actPause");
    EXPECT_FALSE(stop->isEnabled());
    Form->SetSqlText("select pg_sleep(60)");
    Click("tbRun");
    ASSERT_TRUE(Form->IsRunning());
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_FALSE(GetControl<QAction>(Form, "actRunSql")->isEnabled());
    // The wait gives the sleep time to start on the server before Stop is clicked.
    QTest::qWait(300);
    QElapsedTimer timer;
    timer.start();
    Click("tbBreak");
    ASSERT_TRUE(BackgroundTask::WaitForAll(2000));
    // Stopping must end a 60 s sleep in under 2 s, and the same session runs the next statement
    // normally.
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_FALSE(Form->IsRunning());
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(Info().contains("Stopped by the user.")) << Info().toStdString();
    Run("select 1 as after_stop");
    ASSERT_TRUE(GridShown()) << Info().toStdString();
    EXPECT_EQ(Model()->Value(0, 0), "1");
}

// Unread rows keep the cursor's transaction, which a DROP would wait for; left alone
// the result is closed and the rows read stay in the grid.
TEST_F(SqlWindow, ARowsResultLeftUnreadIsClosedSoItsTableIsNotHeld) {
    // try_lock sets a 200 ms lock timeout for its own transaction only and returns 'held' when the
    // exclusive lock cannot be taken, so a call never blocks for long.
    Databases.Source->Exec(
        "create table shop.big as select i from generate_series(1, 500) i; "
        "create function shop.try_lock() returns text language plpgsql as $$ begin "
        "perform set_config('lock_timeout', '200ms', true); "
        "lock table shop.big in access exclusive mode; return 'free'; "
        "exception when lock_not_available then return 'held'; end $$");
    // With a 60 s hold time, the 50 rows read leave the result open and the table locked.
    Form->SetRowsHoldTime(60000);
    Run("select i from shop.big order by i");
    ASSERT_TRUE(GridShown()) << Info().toStdString();
    EXPECT_EQ(Model()->rowCount(), 50);
    EXPECT_EQ(Databases.Source->Scalar("select shop.try_lock()"), "held");

    // Lowering the hold time to 300 ms closes the result; the status gives the hold time as "0.3
    // s" and keeps "50+".
    Form->SetRowsHoldTime(300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Status().contains("closed"); }, 10000))
        << Status().toStdString();
    EXPECT_EQ(Databases.Source->Scalar("select shop.try_lock()"), "free");
    EXPECT_TRUE(Status().startsWith("50+ record(s)")) << Status().toStdString();
    EXPECT_TRUE(
        Status().contains("The rest was not read: the result was closed after 0.3 s unread"))
        << Status().toStdString();
    // Once the result is closed, FetchAll adds nothing and the 50 rows read stay in the grid.
    Model()->FetchAll();
    EXPECT_EQ(Model()->rowCount(), 50);
    EXPECT_EQ(Model()->Value(49, 0), "50");
    // shop.big is a permanent table, so it is dropped here together with the function that depends
    // on it.
    Databases.Source->Exec("drop table shop.big cascade");

    // Another run reads afresh; a result read to its end is not touched.
    Run("select i from generate_series(1, 60) i");
    Model()->FetchAll();
    // Waiting 500 ms, longer than the 300 ms hold, must leave a result that was read to its end
    // untouched, with no "+" and no closed note.
    QTest::qWait(500);
    EXPECT_EQ(Model()->rowCount(), 60);
    EXPECT_TRUE(Status().startsWith("60 record(s)")) << Status().toStdString();
}

TEST_F(SqlWindow, OnlyTheSelectedTextRuns) {
    Form->SetSqlText("select 1 as first;\nselect 2 as second;");
    auto* editor = GetControl<QsciScintilla>(Form, "edtSql");
    editor->setSelection(1, 0, 1, 19);
    Click("tbRun");
    ASSERT_TRUE(BackgroundTask::WaitForAll(30000));
    ASSERT_TRUE(GridShown()) << Info().toStdString();
    EXPECT_EQ(Model()->headerData(0, Qt::Horizontal).toString(), "second");
}

TEST_F(SqlWindow, CopyFollowsHowTheGridWasSelected) {
    Run("select * from (values (1, 'a'), (2, null), (3, 'c')) v(n, s)");
    ASSERT_TRUE(GridShown()) << Info().toStdString();
    TPanDBGrid* grid = Grid();
    grid->SetSelectMode(TGridSelectMode::Column, -1, 1);
    // Column mode copies the header and then each value, with CRLF after every line; the NULL in
    // row 2 copies as an empty line.
    EXPECT_EQ(grid->CopyText(), "s\r\na\r\n\r\nc\r\n");
    grid->setCurrentIndex(Model()->index(2, 0));
    grid->SetSelectMode(TGridSelectMode::Row, 2);
    // Row mode copies one row without a header or line end, and Cell mode copies a single value.
    EXPECT_EQ(grid->CopyText(), "3\tc");
    grid->SetSelectMode(TGridSelectMode::Cell, 2, 0);
    EXPECT_EQ(grid->CopyText(), "3");
    grid->SetSelectMode(TGridSelectMode::All);
    // All copies the header and every row, tab-separated, each ending in CRLF; the current record
    // set earlier is still row 2.
    EXPECT_EQ(grid->CopyText(), "n\ts\r\n1\ta\r\n2\t\r\n3\tc\r\n");
    EXPECT_EQ(grid->CurrentRecNo(), 2);
}

} // namespace

namespace {

class SqlWindowEdits : public SqlWindow {
protected:
    // Types into a cell through the grid's own editor.
    void Type(int row, int column, const QString& text) {
        const QModelIndex index = Model()->index(row, column);
        Grid()->setCurrentIndex(index);
        // The delegate's editor takes focus, so it is found as the focus widget and must be a
        // QLineEdit.
        Grid()->edit(index);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->clear();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the editor's data is committed from the queue
        ASSERT_TRUE(BackgroundTask::WaitForAll(30000));
    }
    std::string Db(const std::string& sql) { return Databases.Source->Scalar(sql); }
};

TEST_F(SqlWindowEdits, AnEditWritesTheCellOfThatRowByItsKey) {
    // The key column id comes last in the result and is still used to find the row.
    Run("select credit, name, id from shop.customers where id in (1, 2) order by id");
    ASSERT_TRUE(GridShown()) << Info().toStdString();
    EXPECT_TRUE(Model()->flags(Model()->index(0, 1)) & Qt::ItemIsEditable) << Status().toStdString();
    // Quotes and apostrophes are written exactly as typed.
    Type(0, 1, "O'Neil \"Jr\"");
    EXPECT_EQ(Db("select name from shop.customers where id = 1"), "O'Neil \"Jr\"");
    EXPECT_EQ(Model()->Value(0, 1), "O'Neil \"Jr\"");
    EXPECT_EQ(Status(), "1 row updated.");
    // Clearing a numeric cell stores NULL, and the model shows NULL too.
    Type(1, 0, "");
    EXPECT_EQ(Db("select coalesce(credit::text, 'NULL') from shop.customers where id = 2"), "NULL");
    EXPECT_TRUE(Model()->Value(1, 0).isNull());
    Type(1, 0, "12.5");
    EXPECT_EQ(Model()->Value(1, 0), "12.50") << "the value as the server stores it";

    // The paste goes to the name of the second row, id 2; the check afterwards also shows that id
    // 3 was left unchanged.
    QApplication::clipboard()->setText("Pasted");
    Grid()->setCurrentIndex(Model()->index(1, 1));
    GetControl<QAction>(Form, "actPasteGrid")->trigger();
    ASSERT_TRUE(BackgroundTask::WaitForAll(30000));
    EXPECT_EQ(Db("select string_agg(name, ',' order by id) from shop.customers where id <= 3"),
              "O'Neil \"Jr\",Pasted," + Db("select name from shop.customers where id = 3"));
}

TEST_F(SqlWindowEdits, NullAndEmptyTextStayApartInTextCells) {
    Databases.Source->Exec("create table shop.notes(id int primary key, body text); "
                           "insert into shop.notes values (1, 'a'), (2, null), (3, ''), (4, 'd')");
    Run("select id, body from shop.notes order by id");
    ASSERT_TRUE(GridShown()) << Info().toStdString();
    auto stored = [this](int id) {
        return Db("select coalesce(quote_literal(body), 'NULL') from shop.notes where id = " +
                  std::to_string(id));
    };
    auto shown = [this](int row) { return Model()->index(row, 1).data().toString(); };
    // NULL is shown as "(null)", while an empty string is shown as an empty cell.
    EXPECT_EQ(shown(1), "(null)");
    EXPECT_EQ(shown(2), "");

    // Ctrl+0 in the grid sets NULL; typed in the editor it leaves the cells alone.
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form));
    Grid()->setCurrentIndex(Model()->index(0, 1));
    auto* editor = GetControl<QsciScintilla>(Form, "edtSql");
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_0, Qt::ControlModifier);
    ASSERT_TRUE(BackgroundTask::WaitForAll(30000));
    EXPECT_EQ(stored(1), "'a'");
    Grid()->setFocus();
    QTest::keyClick(Grid(), Qt::Key_0, Qt::ControlModifier);
    ASSERT_TRUE(BackgroundTask::WaitForAll(30000));
    EXPECT_EQ(stored(1), "NULL");
    EXPECT_TRUE(Model()->Value(0, 1).isNull());
    EXPECT_EQ(shown(0), "(null)");

    // So does the grid's menu, on empty text too.
    auto* menu = Form->findChild<QMenu*>("pmGrid");
    ASSERT_NE(menu, nullptr);
    QAction* setNull = nullptr;
    // The action is found by its text, since the menu's actions are not looked up by name here.
    for (QAction* action : menu->actions())
        if (action->text() == "Set to NULL")
            setNull = action;
    ASSERT_NE(setNull, nullptr);
    Grid()->setCurrentIndex(Model()->index(2, 1));
    setNull->trigger();
    ASSERT_TRUE(BackgroundTask::WaitForAll(30000));
    EXPECT_EQ(stored(3), "NULL");

    // Clearing a text cell writes empty text, not NULL.
    Type(3, 1, "");
    EXPECT_EQ(stored(4), "''");
    EXPECT_FALSE(Model()->Value(3, 1).isNull());
    EXPECT_EQ(shown(3), "");

    // An editor opened on NULL and left untyped keeps NULL; typed then emptied is empty text.
    auto editNull = [this](bool typeAndErase) {
        const QModelIndex index = Model()->index(1, 1);
        Grid()->setCurrentIndex(index);
        Grid()->edit(index);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), "");
        EXPECT_EQ(editor->placeholderText(), "NULL");
        if (typeAndErase)
            QTest::keyClicks(editor, "x\b");
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        ASSERT_TRUE(BackgroundTask::WaitForAll(30000));
    };
    editNull(false);
    EXPECT_EQ(stored(2), "NULL");
    EXPECT_TRUE(Model()->Value(1, 1).isNull());
    editNull(true);
    EXPECT_EQ(stored(2), "''");
    EXPECT_FALSE(Model()->Value(1, 1).isNull());

    // Pasting an empty clipboard is empty text as well.
    QApplication::clipboard()->clear();
    Grid()->setCurrentIndex(Model()->index(0, 1));
    GetControl<QAction>(Form, "actPasteGrid")->trigger();
    ASSERT_TRUE(BackgroundTask::WaitForAll(30000));
    EXPECT_EQ(stored(1), "''");
}

TEST_F(SqlWindowEdits, AnEditOfARowDeletedMeanwhileIsReportedAndWritesNothing) {
    Run("select id, name from shop.customers where id = 5");
    ASSERT_TRUE(GridShown()) << Info().toStdString();
    // Order items and orders are removed before the customer row so that customer 5 no longer
    // exists when the edit is written.
    Databases.Source->Exec("delete from shop.order_items where order_id in (select id from shop.orders where customer_id = 5)");
    Databases.Source->Exec("delete from shop.orders where customer_id = 5");
    Databases.Source->Exec("delete from shop.customers where id = 5");
    Type(0, 1, "Ghost");
    // The failed update is reported in the status and in red in the information pane, and the grid
    // keeps the old value.
    EXPECT_TRUE(Status().startsWith("Update failed: The row is no longer in shop.customers")) << Status().toStdString();
    EXPECT_EQ(InfoColor("The row is no longer"), QColor(Qt::red));
    EXPECT_NE(Model()->Value(0, 1), "Ghost");
    EXPECT_EQ(Db("select count(*) from shop.customers where name = 'Ghost'"), "0");
}

TEST_F(SqlWindowEdits, RowsThatCanNotBeMatchedByAKeyAreReadOnlyAndSayWhy) {
    // Both rows of shop.nokey hold 1, so no column can single out one of them.
    Databases.Source->Exec("create table shop.nokey(a int); insert into shop.nokey values (1), (1)");
    const struct {
        const char* Sql;
        const char* Reason;
    } cases[] = {
        {"select name from shop.customers", "Read-only: the primary key column \"id\" of shop.customers is not in the result."},
        {"select order_id, sku from shop.order_items", "Read-only: the primary key column \"line_no\" of shop.order_items is not in the result."},
        {"select c.id, o.id from shop.customers c join shop.orders o on o.customer_id = c.id", "Read-only: the rows come from more than one table."},
        {"select id, upper(name) from shop.customers", "Read-only: column \"upper\" is not a column of a table."},
        {"select * from shop.nokey", "Read-only: table shop.nokey has no primary key."},
    };
    for (const auto& c : cases) {
        Run(c.Sql);
        ASSERT_TRUE(GridShown()) << c.Sql;
        // Each reason follows the record count in the status, after two spaces, and the first cell
        // is not editable.
        EXPECT_TRUE(Status().endsWith(QString("  ") + c.Reason)) << c.Sql << ": " << Status().toStdString();
        EXPECT_FALSE(Model()->flags(Model()->index(0, 0)) & Qt::ItemIsEditable) << c.Sql;
    }
    // A paste into the last, read-only result changes nothing: both rows still hold 1.
    QApplication::clipboard()->setText("2");
    Grid()->setCurrentIndex(Model()->index(0, 0));
    GetControl<QAction>(Form, "actPasteGrid")->trigger();
    ASSERT_TRUE(BackgroundTask::WaitForAll(30000));
    EXPECT_EQ(Db("select string_agg(a::text, ',') from shop.nokey"), "1,1");
}

} // namespace

namespace {

TEST_F(SqlWindow, SavesAndOpensSqlFilesAndKeepsThemInTheRecentList) {
    // An empty editor is not saved, so no file dialog appears.
    Click("tbSave");
    EXPECT_TRUE(Dialogs->Shown.isEmpty()) << "an empty editor is not saved";

    const QString file = QDir(Home.Path()).filePath("report.sql");
    // Non-ASCII characters and the CRLF must come back byte for byte when another form loads the
    // file.
    Form->SetSqlText("select 'ü' as \"Größe\";\r\n");
    Dialogs->AnswerFile(file);
    Click("tbSave");
    EXPECT_EQ(Dialogs->Messages(), QStringList{"Sql File \"" + file + "\" Saved"});

    TSqlForm other(SourceFactory());
    Dialogs->AnswerFile(file);
    QTest::mouseClick(GetControl<QToolButton>(&other, "tbLoad"), Qt::LeftButton);
    EXPECT_EQ(other.SqlText(), "select 'ü' as \"Größe\";\r\n");
    EXPECT_TRUE(Dialogs->Shown.contains("open: Sql file (*.sql)|*.sql")) << Dialogs->Shown.join("|").toStdString();
    // After being saved and then loaded, the file appears once in the recent list.
    EXPECT_EQ(TSqlMruList().Items(), QStringList{file});

    const QString missing = QDir(Home.Path()).filePath("missing.sql");
    // A failed load returns false, shows one error and leaves the editor's text as it was.
    EXPECT_FALSE(other.LoadFromFile(missing));
    ASSERT_EQ(Dialogs->Errors().size(), 1);
    EXPECT_TRUE(Dialogs->Errors()[0].startsWith("Can not open file \"" + missing + "\"")) << Dialogs->Errors()[0].toStdString();
    EXPECT_EQ(other.SqlText(), "select 'ü' as \"Größe\";\r\n");
}

TEST_F(SqlWindow, LongTextsAndBytesOpenInTheTextViewer) {
    Run("select E'line one\\nline two'::text as notes, '\\xdeadbeef'::bytea as bytes, 7 as n");
    ASSERT_TRUE(GridShown()) << Info().toStdString();
    auto* viewer = GetControl<TTextViewer>(Form, "TextViewer");
    auto click = [&](int column) {
        const QRect cell = Grid()->visualRect(Model()->index(0, column));
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, cell.center());
    };
    // Clicking the integer cell leaves the viewer hidden; the text cell opens it, and the bytea
    // cell shows its bytes as uppercase hex.
    click(2);
    EXPECT_FALSE(viewer->isVisible());
    click(0);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->Text(), "line one\nline two");
    click(1);
    EXPECT_EQ(viewer->Text(), "DEADBEEF");
    // The clicks leave the grid in single-cell selection.
    EXPECT_EQ(Grid()->SelectOptions().Mode, TGridSelectMode::Cell);
}

TEST_F(SqlWindow, AffectedRowsAddUpOverALongScript) {
    QString script;
    for (int i = 1; i <= 2500; ++i)
        script += QString("update shop.customers set vip = vip where id = %1;\n").arg(i % 1500 + 1);
    Run(script);
    ASSERT_FALSE(GridShown());
    EXPECT_TRUE(Info().startsWith("2500 Affected\n")) << Info().toStdString();
}

} // namespace
