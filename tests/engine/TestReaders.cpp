/*
 * Tests for how readers describe themselves and for the two wrapping readers, one showing a subset
 * of an inner reader's columns and one a range of its rows. Wrappers forward reads to the inner
 * reader, so the tests check the position of both the wrapper and the inner reader.
 */
#include "UFakeReader.h"

#include "engine/UDBReader.h"
#include "engine/UPartColumnDataReader.h"
#include "engine/UPartRowDataReader.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

class TSqlOnlyReader : public TDBReader {
public:
    // Every reading member is stubbed out, so only TDBReader's description and file-name logic
    // run.
    void Open() override {}
    void Close() override {}
    void GotoIndex(int) override {}
    bool HasNext() override { return false; }
    void Next() override {}
    QString FieldName(int) const override { return {}; }
    QString Value(int) const override { return {}; }
    void SetFetchRows(int) override {}
    int GetFetchRows() const override { return 0; }
};

} // namespace

// A table is shown as schema.table, or as the table alone without a schema. A 256-character query
// is shown whole. The longer query here is cut to its first 40 and last 20 characters, joined by "
// ......   ".
TEST(DBReader, Desc) {
    const QString longSql = QStringLiteral("select ") + QString(300, QLatin1Char('x')) +
                            QStringLiteral(" from t where id = 1");
    struct TCase {
        QString Kind, Schema, Table, Sql, Expected;
    } cases[] = {
        {"Table", "shop", "Orders", "", "From Table: shop.Orders"},
        {"Table", "", "Orders", "", "From Table: Orders"},
        {"Query", "", "", "select 1", "From Query: select 1"},
        {"Query", "", "", QString(256, QLatin1Char('s')), "From Query: " + QString(256, 's')},
        {"Query", "", "", longSql,
         "From Query: " + longSql.left(40) + "   ......   " + longSql.right(20)},
    };
    for (const TCase& c : cases) {
        TSqlOnlyReader reader;
        reader.SetSourceKind(c.Kind);
        reader.SetSchema(c.Schema);
        reader.SetTableName(c.Table);
        reader.SetSql(c.Sql);
        EXPECT_EQ(reader.Desc(), c.Expected) << c.Sql.toStdString();
    }
}

// The bad-file name is the table name in lower case with '/' turned into '_', plus "_bad.csv". It
// sits in a fixed subfolder of the documents folder, which must exist after the call. An empty
// table name leaves just "_bad.csv".
TEST(DBReader, BadFileNameIsInDocumentsFolder) {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Rowferry";
    TSqlOnlyReader reader;
    reader.SetSourceKind("Table");
    reader.SetTableName("Order/Lines");
    EXPECT_EQ(reader.BadFileName(), folder + "/order_lines_bad.csv");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    reader.SetTableName({});
    EXPECT_EQ(reader.BadFileName(), folder + "/_bad.csv");
}

// Describe names the run-time class, and a filtering reader adds the inner reader's description on
// the following lines. Before any read the position is row 0.
TEST(DataReader, DescribeNamesTheRunTimeClass) {
    TFakeReader inner({"a"}, {});
    TPartRowDataReader rows(inner, 5, 1);
    EXPECT_EQ(inner.Describe(), "DataReader class TFakeReader\r\n Desc: From Fake");
    EXPECT_EQ(rows.Describe(), "FilterDataReader class TPartRowDataReader\r\n "
                               "DataReader class TFakeReader\r\n Desc: From Fake");
    EXPECT_EQ(inner.Position(), " Row 0");
}

// The mapping lists source column indexes as text. "2" shows inner column c, and "-1" adds a
// column with an empty name and only nulls. Empty and null values must come through unchanged.
// Index 4 lies past the four mapped columns and "x" is not an index, so both throw.
TEST(PartColumnDataReader, MapsColumnsAndKeepsNull) {
    TFakeReader inner({"a", "b", "c"}, {{"1", QString(), ""}});
    TPartColumnDataReaderAdapter adapter;
    TPartColumnDataReader& reader = adapter.Wrap(inner, {"2", "-1", "1", "0"});
    reader.Open();
    ASSERT_EQ(reader.ColumnCount(), 4);
    EXPECT_EQ(reader.FieldName(0), "c");
    EXPECT_EQ(reader.FieldName(1), "");
    EXPECT_EQ(reader.FieldName(3), "a");
    EXPECT_FALSE(reader.Value(0).isNull());
    EXPECT_TRUE(reader.Value(0).isEmpty());
    EXPECT_TRUE(reader.Value(1).isNull());
    EXPECT_TRUE(reader.FilteredValue(2).isNull());
    EXPECT_EQ(reader.Value(3), "1");
    EXPECT_THROW(reader.Value(4), TException);
    EXPECT_THROW(adapter.Wrap(inner, {"1", "x"}), TException);
}

// The reader takes the row count first and then the 1-based start record. Starting at 11 of 12
// with room for 5 leaves 2 records, and a start past the last record leaves none. When the inner
// count is -1 the range still reads records 4 and 5, but its own count stays -1.
TEST(PartRowDataReader, RangeOverRecords) {
    struct TCase {
        int InnerCount, Start, RowCount, ExpectedCount;
        bool Uncounted;
        QStringList Expected;
    } cases[] = {
        {12, 11, 5, 2, false, {"11", "12"}},
        {12, 1, 3, 3, false, {"1", "2", "3"}},
        {12, 4, 2, 2, false, {"4", "5"}},
        {3, 5, 2, 0, false, {}},
        // The source could not count: the range still holds.
        {-1, 4, 2, -1, false, {"4", "5"}},
        {12, 4, 2, 2, true, {"4", "5"}},
    };
    for (const TCase& c : cases) {
        TFakeReader inner({"n"}, NumberedRows(12));
        inner.Count = c.InnerCount;
        inner.Uncounted = c.Uncounted;
        // With an unknown count the inner reader keeps all 12 rows, so there are records to read
        // even though none are counted.
        if (c.InnerCount >= 0)
            inner.Rows = NumberedRows(c.InnerCount);
        TPartRowDataReader reader(inner, c.RowCount, c.Start);
        reader.Open();
        EXPECT_EQ(reader.RecordCount(), c.ExpectedCount);
        if (!reader.NoRecordCount() && reader.RecordCount() > 0) {
            // Going to the range's first record must move the inner reader to the start record
            // while the range reports index 1.
            reader.GotoIndex(1);
            EXPECT_EQ(inner.Index(), c.Start);
            EXPECT_EQ(reader.Index(), 1);
        }
        QStringList seen;
        while (reader.HasNext()) {
            seen << reader.Value(0);
            reader.Next();
        }
        EXPECT_EQ(seen, c.Expected) << c.InnerCount << " " << c.Start;
    }
}
