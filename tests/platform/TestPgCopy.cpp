/*
 * Tests the COPY layer. TPgCopyIn and TPgCopyOut move text-format rows over a connection,
 * TPgCopyPump is a second TPgCopyInput, and free functions encode, parse and build rows in the
 * text and binary COPY forms. An input copy takes rows through PutRow, or ready text through
 * PutData, and End then reports the row count. After End, Abort or an error the copy is inactive
 * and refuses more. Several tests check that failed, aborted or abandoned copies store nothing and
 * leave the connection free for the next statement.
 */
#include "app/UException.h"
#include "platform/UPgBinaryCopy.h"
#include "platform/UPgCopy.h"
#include "platform/UPgCopyPump.h"
#include "support/UMessageOf.h"
#include "support/UPgTestConnection.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

TEST(PgCopy, RowsGoInAndComeOutExactly) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    connection->Exec("CREATE TABLE t(id int, v text)");
    // The values hold tab, CR, LF, backslash and a literal \N, which must be escaped so they do
    // not read back as separators or NULL.
    const std::optional<QString> values[] = {
        QString("plain"),
        QString(""),
        std::nullopt,
        QString("tab\there"),
        QString("lines\r\nand \\N and \\"),
        QString("ünï ✓"),
    };
    {
        TPgCopyIn copy(*connection, "COPY t (id, v) FROM STDIN");
        TPgParams row;
        for (int i = 0; i < static_cast<int>(std::size(values)); ++i) {
            row.Clear();
            row.Add(QString::number(i)).Add(values[i]);
            copy.PutRow(row);
        }
        // PutData takes a line already in COPY text form, newline included, and can be mixed with
        // PutRow. End counts that line too: 6 rows plus 1.
        copy.PutData("100\tmany\n");
        EXPECT_EQ(copy.End(), static_cast<qint64>(std::size(values)) + 1);
    }
    TPgResult stored = connection->Exec("SELECT v FROM t WHERE id < 100 ORDER BY id");
    for (int i = 0; i < static_cast<int>(std::size(values)); ++i) {
        EXPECT_EQ(stored.IsNull(i, 0), !values[i].has_value()) << i;
        // Value gives an empty string for NULL, so IsNull is what tells the two apart.
        EXPECT_EQ(stored.Value(i, 0), values[i].value_or(QString())) << i;
    }

    TPgCopyOut out(*connection, "COPY (SELECT id, v FROM t ORDER BY id) TO STDOUT");
    QByteArray line, all;
    // GetLine returns false once the copy is done. Each line keeps its newline, so the
    // concatenation is the full output.
    while (out.GetLine(line))
        all += line;
    EXPECT_EQ(out.RowsCopied(), 7);
    // In text form an empty value is nothing between tab and newline, NULL is \N, and a tab
    // becomes \t.
    EXPECT_TRUE(all.startsWith("0\tplain\n1\t\n2\t\\N\n3\ttab\\there\n"));
    EXPECT_TRUE(all.endsWith("100\tmany\n"));
}

// Rows after the end would be lost: both kinds of copy refuse them.
TEST(PgCopy, DataAfterTheEndIsRefused) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    connection->Exec("CREATE TABLE t(id int)");
    // Both kinds are built behind the TPgCopyInput interface, so one set of checks covers them.
    const std::function<std::unique_ptr<TPgCopyInput>()> kinds[] = {
        [&]() -> std::unique_ptr<TPgCopyInput> {
            return std::make_unique<TPgCopyIn>(*connection, "COPY t FROM STDIN");
        },
        [&]() -> std::unique_ptr<TPgCopyInput> {
            return std::make_unique<TPgCopyPump>(*connection, "COPY t FROM STDIN");
        }};
    for (const auto& make : kinds) {
        const std::unique_ptr<TPgCopyInput> copy = make();
        copy->PutRow(TPgParams{QString("1")});
        EXPECT_EQ(copy->End(), 1);
        EXPECT_FALSE(copy->IsActive());
        EXPECT_EQ(MessageOf([&] { copy->PutRow(TPgParams{QString("2")}); }),
                  "The copy has already ended.");
        EXPECT_EQ(MessageOf([&] { copy->PutData("3\n"); }), "The copy has already ended.");
        EXPECT_EQ(MessageOf([&] { copy->End(); }), "The copy has already ended.");
    }
    // One row comes from each kind; the refused calls after End added nothing.
    EXPECT_EQ(ScalarOf(*connection, "SELECT count(*) FROM t"), "2");
}

TEST(PgCopy, FailuresAndAbortsLeaveTheConnectionUsable) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    connection->Exec("CREATE TABLE t(id int PRIMARY KEY)");

    TPgCopyIn bad(*connection, "COPY t FROM STDIN");
    bad.PutData("1\nnot a number\n");
    try {
        // The bad line surfaces only at End, not when PutData sends it.
        bad.End();
        ADD_FAILURE() << "bad data accepted";
    } catch (const TException& e) {
        EXPECT_EQ(e.SqlState(), "22P02");
        EXPECT_TRUE(e.Message().contains("invalid input syntax for type integer")) << e.what();
    }
    // The good first line is lost with the bad one: a failed copy stores nothing.
    EXPECT_EQ(ScalarOf(*connection, "SELECT count(*) FROM t"), "0");

    {
        TPgCopyIn aborted(*connection, "COPY t FROM STDIN");
        aborted.PutData("1\n");
        aborted.Abort("stopped by the user");
        EXPECT_FALSE(aborted.IsActive());
    }
    {
        // This copy is destroyed without End or Abort; the count below shows it stored nothing.
        TPgCopyIn forgotten(*connection, "COPY t FROM STDIN");
        forgotten.PutData("2\n");
    }
    {
        // Only one of a million lines is read before the object goes. The connection must still
        // run the statements that follow.
        TPgCopyOut partly(*connection, "COPY (SELECT generate_series(1, 1000000)) TO STDOUT");
        QByteArray line;
        EXPECT_TRUE(partly.GetLine(line));
        EXPECT_EQ(line, "1\n");
    }
    EXPECT_EQ(ScalarOf(*connection, "SELECT count(*) FROM t"), "0");
    EXPECT_FALSE(connection->InTransaction());

    // Each of these is refused at construction: a missing table, a copy in the wrong direction,
    // and a statement that is no copy at all.
    EXPECT_THROW(TPgCopyIn(*connection, "COPY missing FROM STDIN"), TException);
    EXPECT_THROW(TPgCopyIn(*connection, "COPY t TO STDOUT"), TException);
    EXPECT_THROW(TPgCopyOut(*connection, "SELECT 1"), TException);
    EXPECT_EQ(ScalarOf(*connection, "SELECT 1"), "1");
}

TEST(PgCopy, ValuesEncodeAndParseBack) {
    const std::vector<std::optional<QString>> values = {
        QString(),
        QStringLiteral(""),
        std::nullopt,
        QStringLiteral("\\N"),
        QStringLiteral("N"),
        QStringLiteral("tab\tlf\ncr\rbs\\end\\"),
        QStringLiteral("\u00fc\u20ac\U0001F600 \u0800\u07ff"),
        QStringLiteral("\\\\N\t\\N"),
        // Long runs: plain ASCII goes eight characters at a time up to the first special one.
        QStringLiteral("abcdefghijklmnop\\qrstuvwx\tyz01234567\u00fc0123456789\u20ac\U0001F600"
                       "abcdefgh\x7f\x01\r\n12345678"),
    };
    QByteArray line;
    // The expected line is built by hand from AppendCopyValue, tabs and \N. AppendCopyRow has to
    // agree with it value by value and add only the final newline.
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            line.append('\t');
        if (values[i])
            AppendCopyValue(line, *values[i]);
        else
            line.append("\\N");
    }
    TPgParams params;
    for (const auto& value : values)
        params.Add(value);
    QByteArray viaParams;
    AppendCopyRow(viaParams, params);
    EXPECT_EQ(line + '\n', viaParams);
    const std::vector<std::optional<QString>> parsed = ParseCopyLine(line);
    ASSERT_EQ(parsed.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(parsed[i].has_value(), values[i].has_value());
        if (parsed[i]) {
            EXPECT_EQ(*parsed[i], *values[i]);
            // A null QString goes out as an empty value and comes back empty but non-null: only
            // SQL NULL survives the round trip, not QString nullness.
            EXPECT_FALSE(parsed[i]->isNull());
        }
    }
}

// Rows in the binary format go in through COPY, parse back field by field, and the
// server gives their values back as text.
TEST(PgCopy, BinaryRowsGoInAndParseBack) {
    TTestDatabase db;
    auto connection = OpenTestConnection(db);
    connection->Exec("CREATE TABLE b (i int4, t text, y bytea)");
    // Type oids in column order, for BinaryValuesAsText below.
    const std::vector<Oid> types{23, 25, 17};
    // one is the int4 value 1 in binary form, four big-endian bytes; bytes is two raw bytea bytes.
    const QByteArray one("\0\0\0\1", 4), bytes("\0\xff", 2);
    const std::vector<std::vector<std::optional<QByteArrayView>>> rows{
        {one, QByteArrayView("tab\there\n"), bytes},
        {std::nullopt, QByteArrayView(""), std::nullopt},
    };
    QByteArray data(BinaryCopyHeader().toByteArray());
    std::vector<qsizetype> starts;
    for (const auto& row : rows) {
        starts.push_back(data.size());
        // Room for a row is two bytes of field count, then four length bytes per field, then the
        // value bytes, which NULL lacks. The first row needs 2 + 8 + 13 + 6 = 29 bytes, the second
        // 2 + 4 + 4 + 4 = 14.
        qsizetype room = 2;
        for (const auto& value : row)
            room += 4 + (value ? value->size() : 0);
        data.resize(data.size() + room);
        char* to = WriteBinaryCopyRowStart(data.data() + starts.back(), int(row.size()));
        for (const auto& value : row)
            to = WriteBinaryCopyField(to, value);
        // The writers return the position after what they wrote, so ending exactly at the buffer's
        // end shows the size estimate and the writers agree.
        EXPECT_EQ(to, data.data() + data.size());
    }
    TPgCopyIn copy(*connection, BinaryCopySql("COPY b FROM STDIN"));
    copy.PutData(data);
    // The header went at the start of data; the trailer goes separately, after all rows.
    copy.PutData(BinaryCopyTrailer());
    EXPECT_EQ(copy.End(), 2);
    // ORDER BY i puts the row with NULL i last, and a bytea comes back as \x hex text.
    EXPECT_EQ(connection->Exec("SELECT string_agg(coalesce(i::text, 'N') || '|' || t || '|' || "
                               "coalesce(y::text, 'N'), ';' ORDER BY i) FROM b")
                  .Value(0, 0),
              "1|tab\there\n|\\x00ff;N||N");

    for (size_t r = 0; r < rows.size(); ++r) {
        qsizetype at = starts[r];
        // ParseBinaryCopyRow moves at past the row it read, to the next row's start or to the
        // buffer's end.
        const auto fields = ParseBinaryCopyRow(data, at);
        EXPECT_EQ(fields, rows[r]);
        EXPECT_EQ(at, r + 1 < rows.size() ? starts[r + 1] : data.size());
    }
    EXPECT_EQ(BinaryValuesAsText(*connection, types, rows[0]),
              (std::vector<std::optional<QString>>{"1", "tab\there\n", "\\x00ff"}));
    EXPECT_EQ(BinaryValuesAsText(*connection, types, rows[1]),
              (std::vector<std::optional<QString>>{std::nullopt, "", std::nullopt}));
    // Each cut leaves the second row incomplete, from a missing last byte down to one byte
    // present. Parsing must throw rather than return a partial row.
    for (qsizetype cut : {qsizetype(1), qsizetype(5), data.size() - starts[1] - 1}) {
        qsizetype at = starts[1];
        EXPECT_THROW(ParseBinaryCopyRow(QByteArrayView(data).first(data.size() - cut), at),
                     TException)
            << cut;
    }
}
