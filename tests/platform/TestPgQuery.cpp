/*
 * Tests TPgQuery, which reads a SELECT through a server cursor named with a rowferry prefix, in
 * blocks of FetchRows. It opens its own transaction when the caller has none and ends it once rows
 * run out or Close is called. RecordCount comes from a separate count in the cursor's snapshot.
 * Bulk read grows the blocks and asks for the next one ahead; SetBinaryResults and StartBinaryCopy
 * switch the rows to binary form, the latter through COPY. Statements that are not cursor queries
 * run once and keep their result, and RecNo counts rows from 1 and drops to 0 past the end.
 */
#include "app/UException.h"
#include "platform/UPgQuery.h"
#include "support/UPgTestConnection.h"

#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// What ReadAll saw: the row count, the sum of the first column, and whether RecNo matched the
// running count on every row.
struct TReadout {
    qint64 Rows = 0;
    qint64 Sum = 0;
    bool PositionsInOrder = true;
};

TReadout ReadAll(TPgQuery& query) {
    TReadout out;
    for (; !query.Eof(); query.Next()) {
        ++out.Rows;
        // In text form RawValue holds the number's digits, which toLongLong parses.
        out.Sum += query.RawValue(0).toLongLong();
        // RecNo counts from 1, so on the nth row it must be n.
        out.PositionsInOrder &= query.RecNo() == out.Rows;
    }
    return out;
}

} // namespace

TEST(PgQuery, StreamsLargeResultsInBlocks) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    // A small and a large block size must give the same rows.
    for (int fetchRows : {50, 10000}) {
        TPgQuery query(connection.get());
        query.SetFetchRows(fetchRows);
        query.Open("SELECT x FROM generate_series(1, 100000) x");
        EXPECT_TRUE(query.IsStreaming());
        EXPECT_EQ(query.RecordCount(), 100000);
        // Exactly one cursor is open for the query.
        EXPECT_EQ(
            ScalarOf(*connection, "SELECT count(*) FROM pg_cursors WHERE name LIKE 'rowferry%'"),
            "1");
        TReadout read = ReadAll(query);
        EXPECT_EQ(read.Rows, 100000) << fetchRows;
        // 1 + … + 100000 = 100000 × 100001 / 2 = 5000050000.
        EXPECT_EQ(read.Sum, 5000050000LL) << fetchRows;
        EXPECT_TRUE(read.PositionsInOrder);
        EXPECT_EQ(query.RecordCount(), 100000);
        // Exhausted rows end the query's own transaction at once.
        EXPECT_FALSE(connection->InTransaction());
    }
}

TEST(PgQuery, CountAndRowsComeFromOneSnapshot) {
    TTestDatabase db;
    db.Exec("CREATE TABLE t(x int); INSERT INTO t SELECT generate_series(1, 100)");
    auto connection = OpenTestConnection(db);
    TPgQuery query(connection.get());
    query.SetFetchRows(10);
    query.Open("SELECT x FROM t");
    // Rows added from another session after Open show neither in the count nor in the rows, which
    // both stay at 100.
    db.Exec("INSERT INTO t SELECT generate_series(101, 150)");
    EXPECT_EQ(query.RecordCount(), 100);
    EXPECT_EQ(ReadAll(query).Rows, 100);
}

TEST(PgQuery, ReadsInsideTheCallersTransaction) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    // Inside a caller's transaction the query uses that transaction instead of starting its own.
    connection->Begin(TPgIsolation::RepeatableRead, true);
    TPgQuery query(connection.get());
    query.SetFetchRows(7);
    query.Open("SELECT x FROM generate_series(1, $1::int) x WHERE x % $2::int = 0",
               {QString("100"), QString("3")});
    EXPECT_TRUE(query.IsStreaming());
    // Multiples of 3 up to 100 are 3, 6, …, 99: 33 of them, summing to 3 × (33 × 34 / 2) = 1683.
    EXPECT_EQ(query.RecordCount(), 33);
    EXPECT_EQ(ReadAll(query).Sum, 1683);
    query.Close();
    // Close drops the cursor but leaves the caller's transaction open and read-only; the caller
    // ends it.
    EXPECT_EQ(ScalarOf(*connection, "SHOW transaction_read_only"), "on");
    EXPECT_EQ(ScalarOf(*connection, "SELECT count(*) FROM pg_cursors WHERE name LIKE 'rowferry%'"),
              "0");
    connection->Commit();
}

TEST(PgQuery, DescribesFieldsAndKeepsNullApartFromEmpty) {
    TTestDatabase db;
    db.Exec("CREATE TABLE t(id int, name varchar(20), price numeric(10,2), note text, raw bytea)");
    db.Exec("INSERT INTO t VALUES (1, '', 1.50, NULL, '\\x00ab'), (2, NULL, NULL, 'x', '')");
    auto connection = OpenTestConnection(db);
    TPgQuery query(connection.get());
    query.Open("SELECT * FROM t ORDER BY id");
    ASSERT_EQ(query.FieldCount(), 5);
    EXPECT_EQ(query.Field(1).Name, "name");
    // Field carries the server's type oid and type modifier. For varchar(20) the modifier is the
    // length plus four, 24.
    EXPECT_EQ(query.Field(1).Type, 1043u);
    EXPECT_EQ(query.Field(1).Modifier, 24);
    EXPECT_EQ(query.Field(2).Kind, TFieldType::ftFMTBcd);
    EXPECT_EQ(query.FieldIndex("note"), 3);
    EXPECT_EQ(query.FieldIndex("missing"), -1);

    EXPECT_FALSE(query.IsNull(1));
    // Value gives "" for both an empty string and NULL; only IsNull separates them.
    EXPECT_EQ(query.Value(1), "");
    EXPECT_EQ(query.Value(2), "1.50");
    EXPECT_TRUE(query.IsNull(3));
    // bytea comes back as \x hex text, and an empty one as just \x.
    EXPECT_EQ(query.Value(4), "\\x00ab");
    query.Next();
    EXPECT_TRUE(query.IsNull(1));
    EXPECT_EQ(query.Value(1), "");
    EXPECT_EQ(query.Value(4), "\\x");
    query.Next();
    EXPECT_TRUE(query.Eof());
    // Past the last row Eof holds and RecNo drops to 0.
    EXPECT_EQ(query.RecNo(), 0);
}

// Statements that are not cursor queries run once and keep their result.
TEST(PgQuery, RunsOtherStatementsOnce) {
    TTestDatabase db;
    db.Exec("CREATE TABLE t(id serial, v text)");
    auto connection = OpenTestConnection(db);
    TPgQuery query(connection.get());
    struct TCase {
        const char* Sql;
        bool ReturnsRows;
        qint64 Rows;
    };
    // ReturnsRows is true only where the statement yields rows, through RETURNING or a SELECT over
    // a data-changing WITH. SELECT INTO creates a table, and a lone comment runs without rows or
    // error.
    const TCase cases[] = {
        {"INSERT INTO t(v) SELECT 'a' FROM generate_series(1, 5)", false, 0},
        {"INSERT INTO t(v) VALUES ('b'), ('c') RETURNING id", true, 2},
        {"UPDATE t SET v = 'z' WHERE id <= 3", false, 0},
        {"WITH gone AS (DELETE FROM t WHERE id = 1 RETURNING id) SELECT id FROM gone", true, 1},
        {"SELECT id INTO copy_of_t FROM t", false, 0},
        {"  -- only a comment\n", false, 0},
    };
    for (const auto& c : cases) {
        query.Open(c.Sql);
        EXPECT_FALSE(query.IsStreaming()) << c.Sql;
        EXPECT_EQ(query.ReturnsRows(), c.ReturnsRows) << c.Sql;
        EXPECT_EQ(query.RecordCount(), c.Rows) << c.Sql;
        // Even statements that change data leave no transaction open afterwards.
        EXPECT_FALSE(connection->InTransaction()) << c.Sql;
    }
    query.Open("UPDATE t SET v = 'y'");
    // 5 + 2 rows were inserted and row 1 deleted, so 6 rows are updated; copy_of_t was made from
    // the same 6.
    EXPECT_EQ(query.RowsAffected(), 6);
    EXPECT_EQ(query.CommandTag(), "UPDATE 6");
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM copy_of_t"), "6");
}

TEST(PgQuery, AcceptsTrailingSemicolonAndComment) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    TPgQuery query(connection.get());
    query.SetFetchRows(2);
    // The semicolon and trailing comment must not stop the query from streaming through a cursor.
    query.Open("SELECT x FROM generate_series(1, 5) x; -- the end");
    EXPECT_TRUE(query.IsStreaming());
    EXPECT_EQ(query.RecordCount(), 5);
    EXPECT_EQ(ReadAll(query).Rows, 5);
}

TEST(PgQuery, ErrorsLeaveTheConnectionUsable) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    TPgQuery query(connection.get());
    query.SetFetchRows(100);
    // The division by zero is at x = 500, past the first block of 100. Open therefore succeeds and
    // the error comes while reading.
    query.Open("SELECT 1 / (x - 500) FROM generate_series(1, 1000) x");
    try {
        ReadAll(query);
        ADD_FAILURE() << "division by zero not reported";
    } catch (const TException& e) {
        EXPECT_EQ(e.SqlState(), "22012");
    }
    query.Close();
    EXPECT_FALSE(connection->InTransaction());

    // A statement that fails at Open leaves the query inactive and no transaction behind.
    EXPECT_THROW(query.Open("SELECT * FROM missing_table"), TException);
    EXPECT_FALSE(query.IsActive());
    EXPECT_FALSE(connection->InTransaction());

    query.Open("SELECT x FROM generate_series(1, 1000) x");
    query.Next();
    query.Close(); // early: the cursor and its transaction go
    EXPECT_FALSE(connection->InTransaction());

    query.Open("SELECT 1 WHERE false");
    // An empty result is at Eof at once but still describes its one field.
    EXPECT_TRUE(query.Eof());
    EXPECT_EQ(query.FieldCount(), 1);
    EXPECT_EQ(query.RecordCount(), 0);
}

TEST(PgQuery, FailedCountDoesNotBreakTheRows) {
    TTestDatabase db;
    // The function raises only while the running statement's text holds rowferry_count, so only
    // the count fails and the cursor's rows are untouched.
    db.Exec("CREATE FUNCTION refuse_count(v int) RETURNS int LANGUAGE plpgsql AS $$ BEGIN "
            "IF current_query() LIKE '%rowferry_count%' THEN RAISE 'no counting'; END IF; "
            "RETURN v; END $$");
    auto connection = OpenTestConnection(db);
    TPgQuery query(connection.get());
    query.SetFetchRows(10);
    query.Open("SELECT x FROM generate_series(1, 25) x WHERE refuse_count(x) > 0");
    // The count's failure is raised from RecordCount, yet all rows still read and the transaction
    // still ends.
    EXPECT_THROW(query.RecordCount(), TException);
    EXPECT_EQ(ReadAll(query).Rows, 25);
    EXPECT_FALSE(connection->InTransaction());
}

TEST(PgQuery, BulkReadGrowsBlocksWithinTheByteTargetAndKeepsEveryRow) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    struct TCase {
        const char* Sql;
        int FetchRows;
        qint64 Rows;
        bool NullsAndEmpties;
        qsizetype RowBytes; // at least, in a block's result
    };
    const TCase cases[] = {
        // Every third value NULL, every third empty: both must survive block ends.
        {"SELECT x, CASE x % 3 WHEN 0 THEN NULL WHEN 1 THEN '' ELSE repeat('v', x % 40) END "
         "FROM generate_series(1, 300000) x",
         5, 300000, true, 8},
        {"SELECT x, repeat('w', 20000) FROM generate_series(1, 3000) x", 1, 3000, false, 20000},
    };
    for (const auto& c : cases) {
        TPgQuery query(connection.get());
        query.SetBulkRead(true);
        query.SetFetchRows(c.FetchRows);
        query.Open(c.Sql);
        std::vector<int> blocks;
        // nextBlockAt is the row count at which the next block begins; on that row BlockRows gives
        // the new block's size.
        qint64 rows = 0, nextBlockAt = 0;
        bool exact = true;
        for (; !query.Eof(); query.Next()) {
            if (rows == nextBlockAt) {
                blocks.push_back(query.BlockRows());
                nextBlockAt += query.BlockRows();
            }
            ++rows;
            // Each row's first column must equal both its position and RecNo, so any slip across a
            // block edge shows here.
            exact &= query.RawValue(0).toLongLong() == rows && query.RecNo() == rows;
            if (c.NullsAndEmpties) {
                // Here x = rows, so x % 3 gives the kind: 0 NULL, 1 empty, 2 a run of x % 40
                // letters. Text must be a null QString only for NULL.
                const int kind = int(rows % 3);
                const QString text = query.Text(1);
                exact &= query.IsNull(1) == (kind == 0) && text.isNull() == (kind == 0) &&
                         text.size() == (kind == 2 ? rows % 40 : 0);
            }
        }
        EXPECT_TRUE(exact) << c.Sql;
        EXPECT_EQ(rows, c.Rows) << c.Sql;
        EXPECT_FALSE(connection->InTransaction()) << c.Sql;
        ASSERT_GT(blocks.size(), 3u) << c.Sql;
        // The first block is FetchRows rows and the second twice that, for example 5 then 10. The
        // largest must pass eight times the start yet stay within BulkBlockRows rows and
        // BulkBlockBytes bytes; the 20000-byte rows of the second case test the byte limit.
        EXPECT_EQ(blocks[0], c.FetchRows) << c.Sql;
        EXPECT_EQ(blocks[1], 2 * c.FetchRows) << c.Sql;
        const int largest = *std::max_element(blocks.begin(), blocks.end());
        EXPECT_GT(largest, 8 * c.FetchRows) << c.Sql;
        EXPECT_LE(largest, TPgQuery::BulkBlockRows) << c.Sql;
        EXPECT_LE(largest * c.RowBytes, TPgQuery::BulkBlockBytes) << c.Sql;
    }
}

// The block read ahead is taken in order whatever else runs on the connection,
// and closing with it outstanding leaves the session as it was.
TEST(PgQuery, BulkReadSharesTheConnectionAndClosesMidWay) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    // Runs once with the query's own transaction and once inside the caller's.
    for (bool callersTransaction : {false, true}) {
        if (callersTransaction)
            connection->Begin();
        TPgQuery query(connection.get());
        query.SetBulkRead(true);
        query.SetFetchRows(10);
        query.Open("SELECT x FROM generate_series(1, 100000) x");
        qint64 sum = 0;
        // Rows 1 to 10 are summed, and the last Next leaves the query on row 11.
        for (int i = 0; i < 10; ++i, query.Next())
            sum += query.RawValue(0).toLongLong();
        // Block 2 was asked for on the first Next; these statements come after it.
        EXPECT_EQ(ScalarOf(*connection, "SELECT 'between'"), "between");
        // The transaction stays open while the cursor does.
        EXPECT_EQ(connection->TransactionStatus(), PQTRANS_INTRANS);
        EXPECT_EQ(query.RecordCount(), 100000);
        // Then rows 11 to 1010 are added, so the total is 1 + … + 1010 = 1010 × 1011 / 2.
        for (int i = 0; i < 1000; ++i, query.Next())
            sum += query.RawValue(0).toLongLong();
        EXPECT_EQ(sum, 1010 * 1011 / 2) << callersTransaction;
        query.Close();
        EXPECT_EQ(
            ScalarOf(*connection, "SELECT count(*) FROM pg_cursors WHERE name LIKE 'rowferry%'"),
            "0");
        // Close restores the transaction state: none when the query started its own, the caller's
        // still open otherwise.
        EXPECT_EQ(connection->InTransaction(), callersTransaction);
        if (callersTransaction)
            connection->Commit();
    }
}

TEST(PgQuery, BulkReadRaisesAFailureOfABlockReadAhead) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    const char* sql = "SELECT 1 / (x - 25) FROM generate_series(1, 1000) x";
    // Reading reaches the failed block.
    TPgQuery query(connection.get());
    query.SetBulkRead(true);
    query.SetFetchRows(10);
    query.Open(sql);
    qint64 read = 0;
    try {
        for (; !query.Eof(); query.Next())
            ++read;
        ADD_FAILURE() << "division by zero not reported";
    } catch (const TException& e) {
        EXPECT_EQ(e.SqlState(), "22012");
    }
    EXPECT_EQ(read, 10); // the second block, rows 11 to 30, holds the failure
    query.Close();
    EXPECT_FALSE(connection->InTransaction());

    // Closed before reading reaches it, inside the caller's transaction, which the
    // failure has aborted: Close says so.
    connection->Begin();
    query.Open(sql);
    // This Next asks for the block ahead, the one holding the failure; Close then meets the error.
    query.Next();
    try {
        query.Close();
        ADD_FAILURE() << "the aborted transaction not reported";
    } catch (const TException& e) {
        EXPECT_EQ(e.SqlState(), "22012");
    }
    // The caller's transaction is left aborted, so the caller must roll it back before the session
    // runs anything else.
    EXPECT_EQ(connection->TransactionStatus(), PQTRANS_INERROR);
    connection->Rollback();
    EXPECT_EQ(ScalarOf(*connection, "SELECT 'usable'"), "usable");
}

// Text reuses a buffer per column: values handed out must stay as they were read.
TEST(PgQuery, TextValuesStayAsReadWhileTheQueryMovesOn) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    const std::vector<std::optional<QString>> values = {
        QString("short"),
        QString(),
        std::nullopt,
        QString(5000, 'x'),
        QString("12345678"),
        QString::fromUtf8("1234567\xC3\xA9"),
        QString::fromUtf8("\xEF\xBB\xBF"
                          "bom"),
        QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"),
        QString("tab\tline\nback\\"),
        QString("x"),
        QString(4096, 'y'),
        QString("z"),
    };
    TPgParams params;
    QStringList placeholders;
    for (const auto& value : values) {
        params.Add(value);
        // Placeholders $1 … $12 match the parameters one to one.
        placeholders << QString("$%1").arg(placeholders.size() + 1);
    }
    TPgQuery query(connection.get());
    query.SetBulkRead(true);
    query.SetFetchRows(2);
    // Each value appears three times in order. With blocks starting at two rows, values fall on
    // both sides of block edges, and long ones sit next to short ones.
    query.Open("SELECT v FROM generate_series(1, 3) g, unnest(ARRAY[" + placeholders.join(',') +
                   "]::text[]) WITH ORDINALITY u(v, n) ORDER BY g, n",
               params);
    QStringList held;
    for (; !query.Eof(); query.Next())
        held << query.Text(0);
    ASSERT_EQ(held.size(), qsizetype(3 * values.size()));
    for (qsizetype i = 0; i < held.size(); ++i) {
        const auto& expected = values[size_t(i) % values.size()];
        // Only NULL gives a null QString. The null QString sent as a parameter arrives as empty
        // text, so it reads back non-null.
        EXPECT_EQ(held[i].isNull(), !expected) << i;
        EXPECT_EQ(held[i], expected.value_or(QString())) << i;
    }
}

// Blocks asked for after the switch come in binary form; the rows stay whole across
// it, and a binary value is still given as the server's text when asked for.
TEST(PgQuery, SwitchesToBinaryBlocksMidWay) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    TPgQuery query(connection.get());
    query.SetBulkRead(true);
    query.SetFetchRows(10);
    query.Open("SELECT x, CASE WHEN x % 4 = 0 THEN NULL ELSE 'é' || x END, now()::date - x "
               "FROM generate_series(1, 5000) x");
    // The switch comes after Open, when the first block has already been asked for in text form.
    query.SetBinaryResults(true);
    qint64 rows = 0, textRows = 0;
    bool exact = true;
    for (; !query.Eof(); query.Next()) {
        ++rows;
        const QByteArrayView id = query.RawValue(0);
        // Rows from text blocks carry digits; rows from binary blocks carry four big-endian bytes
        // for the int4.
        if (!query.BinaryBlock()) {
            ++textRows;
            exact &= id.toLongLong() == rows;
            continue;
        }
        exact &= id.size() == 4 && qFromBigEndian<qint32>(id.data()) == rows &&
                 query.IsNull(1) == (rows % 4 == 0);
        // A text column's binary form is its raw UTF-8 bytes, so it compares directly with the
        // bytes built here.
        if (rows % 4 != 0)
            exact &= query.RawValue(1) == ("é" + QByteArray::number(rows));
    }
    EXPECT_TRUE(exact);
    EXPECT_EQ(rows, 5000);
    // Only the first block was asked for before the switch.
    EXPECT_EQ(textRows, 10);

    query.Open("SELECT 'a''b'::text, NULL::int, '2024-03-05'::date, '\\x00ff'::bytea "
               "FROM generate_series(1, 100)");
    query.SetBinaryResults(true);
    // Read on until the binary blocks start, so the Text and Value calls below go through the
    // binary path.
    while (!query.BinaryBlock())
        query.Next();
    // Text and Value give the server's text form even for binary values, and a null QString for
    // NULL.
    EXPECT_EQ(query.Text(0), "a'b");
    EXPECT_TRUE(query.Text(1).isNull());
    EXPECT_EQ(query.Value(2), "2024-03-05");
    EXPECT_EQ(query.Text(3), "\\x00ff");
    query.Close();
    EXPECT_FALSE(connection->InTransaction());
}

// From its first row a query's rows can come again through COPY in binary form, in
// the cursor's snapshot; whatever cannot go that way stays with the cursor.
TEST(PgQuery, CopiesTheRowsFromTheFirstInBinaryForm) {
    TTestDatabase db;
    db.Exec("CREATE TABLE t AS SELECT x, CASE WHEN x % 4 = 0 THEN NULL WHEN x % 5 = 0 THEN '' "
            "ELSE 'é' || x END AS s FROM generate_series(1, 3000) x");
    auto connection = OpenTestConnection(db);
    auto other = OpenTestConnection(db);
    TPgQuery query(connection.get());
    query.SetBulkRead(true);
    query.SetFetchRows(10);
    // A trailing comment must not swallow the statement around the query.
    query.Open("SELECT x, s FROM t ORDER BY x -- last");
    // Another session deletes rows after Open, yet the copy and the count still see all 3000 from
    // the cursor's snapshot.
    other->Exec("DELETE FROM t WHERE x > 2000");
    // Called right after Open, before any Next, so the copy can start from the first row.
    ASSERT_TRUE(query.StartBinaryCopy());
    EXPECT_TRUE(query.BinaryBlock());
    EXPECT_EQ(query.RecordCount(), 3000) << "the count beside sees the cursor's snapshot";
    qint64 rows = 0;
    bool exact = true;
    for (; !query.Eof(); query.Next()) {
        ++rows;
        const QByteArrayView x = query.RawValue(0);
        exact &= query.RecNo() == rows && x.size() == 4 && qFromBigEndian<qint32>(x.data()) == rows;
        exact &= query.IsNull(1) == (rows % 4 == 0);
        // x % 4 == 0 is NULL, checked before x % 5 == 0 which is empty. For example, 20 is NULL, 5
        // and 10 are empty, and 7 is é7.
        if (rows % 4 != 0)
            exact &= query.RawValue(1) == (rows % 5 == 0 ? QByteArray() : "é" + QByteArray::number(rows));
    }
    EXPECT_TRUE(exact);
    EXPECT_EQ(rows, 3000);
    EXPECT_EQ(query.RecordCount(), 3000);
    EXPECT_FALSE(connection->InTransaction());

    // Left before its end, the copy is cancelled and the session is free.
    query.Open("SELECT x FROM generate_series(1, 1000000) x");
    ASSERT_TRUE(query.StartBinaryCopy());
    // One Next leaves RecNo at 2; Close must then cancel the million-row copy and free the
    // session.
    query.Next();
    EXPECT_EQ(query.RecNo(), 2);
    query.Close();
    EXPECT_FALSE(connection->InTransaction());
    EXPECT_EQ(ScalarOf(*connection, "SELECT 'free'"), "free");

    // Another statement cuts the rows off: reading on raises, never ends quietly.
    query.Open("SELECT x FROM generate_series(1, 1000000) x");
    ASSERT_TRUE(query.StartBinaryCopy());
    // Another statement on the connection cuts off the copy's rows, so Next must throw rather than
    // report Eof.
    EXPECT_EQ(ScalarOf(*connection, "SELECT 'between'"), "between");
    EXPECT_THROW(query.Next(), TException);
    query.Close();
    EXPECT_FALSE(connection->InTransaction());

    // A failure on the way is raised where reading reaches it, and no row stays in hand.
    query.Open("SELECT 1 / (x - 2000) FROM generate_series(1, 3000) x");
    ASSERT_TRUE(query.StartBinaryCopy());
    qint64 before = 0;
    try {
        for (; !query.Eof(); query.Next())
            ++before;
        ADD_FAILURE() << "the division by zero was not raised";
    } catch (const TException& error) {
        EXPECT_TRUE(error.Message().contains("division by zero")) << error.Message().toStdString();
    }
    // The failing row is 2000, so fewer rows than that came before the error, and afterwards the
    // query stands at Eof with no row in hand.
    EXPECT_LT(before, 2000);
    EXPECT_TRUE(query.Eof());
    query.Close();
    EXPECT_EQ(ScalarOf(*connection, "SELECT 'free'"), "free");

    // Not from the second row, not with parameters, not in the caller's transaction,
    // and not for a type without a binary form: the cursor reads on as before.
    const auto readsOnByCursor = [&](const QString& sql, const TPgParams& params, int moves) {
        query.Open(sql, params);
        for (int i = 0; i < moves; ++i)
            query.Next();
        const bool copied = query.StartBinaryCopy();
        qint64 left = 0;
        for (; !query.Eof(); query.Next())
            ++left;
        query.Close();
        return !copied && left == 3000 - moves;
    };
    // readsOnByCursor returns true only when StartBinaryCopy declines and the cursor still yields
    // every remaining row: 3000 less those already moved past.
    EXPECT_TRUE(readsOnByCursor("SELECT x FROM generate_series(1, 3000) x", {}, 1));
    EXPECT_TRUE(readsOnByCursor("SELECT x FROM generate_series(1, $1::int) x", {QString("3000")}, 0));
    EXPECT_TRUE(readsOnByCursor("SELECT x, makeaclitem(10, 10, 'SELECT', false) FROM generate_series(1, 3000) x", {}, 0));
    connection->Begin();
    EXPECT_TRUE(readsOnByCursor("SELECT x FROM generate_series(1, 3000) x", {}, 0));
    // The caller's transaction outlives the query and its Close.
    EXPECT_TRUE(connection->InTransaction());
    connection->Commit();
}
