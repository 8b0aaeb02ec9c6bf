/*
 * Tests TPgCopyPump, which takes rows through PutRow and finishes with End like the other copy
 * inputs, with a sender thread as noted below. One test checks that sixty thousand rows land
 * exactly. The other checks that a refused, aborted or abandoned pump stores nothing and leaves
 * the connection outside any transaction.
 */
#include "app/UException.h"
#include "platform/UPgCopyPump.h"
#include "support/UPgTestConnection.h"

#include <gtest/gtest.h>

// Enough rows for many blocks, so the sender thread is busy while rows are formatted.
TEST(PgCopyPump, ManyBlocksLandExactly) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    connection->Exec("CREATE TABLE t(id int, v text)");
    // The three values cycle by id % 3, so the check below can match each row's value to its id.
    const std::optional<QString> values[] = {QString("a\tb\\c\r\nd ✓"), QString(""), std::nullopt};
    const int rows = 60000;
    {
        TPgCopyPump copy(*connection, "COPY t (id, v) FROM STDIN");
        TPgParams row;
        for (int i = 0; i < rows; ++i) {
            row.Clear();
            row.Add(QString::number(i)).Add(values[i % 3]);
            copy.PutRow(row);
        }
        EXPECT_EQ(copy.End(), rows);
    }
    // The E'' string spells the first value with escapes. Every row must match its kind, so the
    // count equals the number of rows sent.
    EXPECT_EQ(connection->Exec("SELECT count(*) FROM t WHERE id % 3 = 0 AND v = E'a\\tb\\\\c\\r\\nd ✓'"
                               " OR id % 3 = 1 AND v = '' OR id % 3 = 2 AND v IS NULL")
                  .Value(0, 0),
              QString::number(rows));
}

TEST(PgCopyPump, RefusedDataAndAbortsStoreNothingAndLeaveTheConnectionUsable) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    connection->Exec("CREATE TABLE t(id int PRIMARY KEY, v text)");
    {
        TPgCopyPump bad(*connection, "COPY t (id, v) FROM STDIN");
        try {
            // The duplicate key shows once the server has parsed the data: while
            // rows go in, or at the end.
            for (int i = 0; i < 200000; ++i)
                bad.PutRow(TPgParams{QString::number(i == 150000 ? 7 : i), QString("x")});
            bad.End();
            ADD_FAILURE() << "a duplicate key was accepted";
        } catch (const TException& e) {
            // Wherever the duplicate surfaced, in PutRow or in End, the state is the same, and the
            // pump is inactive afterwards.
            EXPECT_EQ(e.SqlState(), "23505") << e.what();
        }
        EXPECT_FALSE(bad.IsActive());
    }
    {
        TPgCopyPump aborted(*connection, "COPY t (id, v) FROM STDIN");
        for (int i = 0; i < 50000; ++i)
            aborted.PutRow(TPgParams{QString::number(i), std::nullopt});
        // Aborting after fifty thousand rows still stores none of them, as the count below shows.
        aborted.Abort("stopped by the user");
    }
    {
        TPgCopyPump forgotten(*connection, "COPY t (id, v) FROM STDIN");
        forgotten.PutRow(TPgParams{QString("1"), QString("y")});
    }
    EXPECT_EQ(connection->Exec("SELECT count(*) FROM t").Value(0, 0), "0");
    EXPECT_FALSE(connection->InTransaction());
    EXPECT_THROW(TPgCopyPump(*connection, "COPY missing FROM STDIN"), TException);
}
