/*
 * Runs rows from a source table into a target through every write road (COPY, COPY into a
 * temporary table keyed on a column, multi-row inserts, one statement per record, and an SQL file
 * run by psql), and checks that the target and the refused records come out the same. Most tests
 * build a fresh TWriteFixture from DDL, call Describe for source, target and load type, Attach a
 * writer and run Copy through the converter. The order matters: Describe before Attach, and Attach
 * before Copy or before a hand-driven BeforeWork … AfterWork. The executor tests go below the
 * writer through WriteThrough and compare a COPY road with a statement road record by record.
 */
#include "UWriteFixture.h"

#include "app/UConfigSettings.h"
#include "db/UDBConvertObjectFactory.h"
#include "db/USqlCreator.h"
#include "db/postgres/UPostgresWriter.h"
#include "engine/UCopyExecutor.h"
#include "engine/UDocumentsFolder.h"
#include "engine/UKeyedCopyExecutor.h"
#include "engine/UOneByOneExecutor.h"
#include "engine/USqlWriter.h"
#include "engine/UValuesArrayExecutor.h"
#include "support/UQtPrint.h"
#include "support/UTestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every built-in kind of value, with NULL, empty and awkward values.
const char* const AllTypes = R"sql(
create type mood as enum ('sad', 'ok', 'happy');
create domain posint as int check (value > 0);
create table src (
  id int primary key, i2 int2, i4 int4, i8 int8, num numeric, num30 numeric(40,10),
  f4 float4, f8 float8, mon money, t text, vc varchar(40), ch char(6), c1 "char", bo bool,
  d date, tm time, ttz timetz, ts timestamp(6), tstz timestamptz, iv interval, by bytea,
  u uuid, j json, jb jsonb, x xml, ip inet, cn cidr, mac macaddr, bt bit(8), vb varbit,
  ia int[], ta text[], en mood, dm posint);
insert into src (id) values (1);
insert into src values (2, 0, 0, 0, 0.000, 0, '-0', '-0', 0, '', '', '', '', false,
  '1900-01-01', '00:00:00', '00:00:00+00', '1900-01-01 00:00:00', '1899-12-31 00:00:00+00',
  '0', '', '00000000-0000-0000-0000-000000000000', '""', '{}', '', '0.0.0.0', '0.0.0.0/0',
  '00:00:00:00:00:00', B'00000000', B'', '{}', '{}', 'sad', 1);
insert into src values (3, -32768, 2147483647, -9223372036854775808,
  '123456789012345678901234567890.123456789012345', '-123456789012345678901234567890.1234567890',
  'NaN', 'Infinity', '-92233720368547758.08', 'null', 'N/A', 'ab', 'z', true,
  'infinity', '24:00:00', '23:59:59.999999+15:59', '294276-12-31 23:59:59.999999',
  '2024-03-05 10:11:12.123456+05:30', '1 year 2 mons 3 days 04:05:06.789',
  (select decode(string_agg(lpad(to_hex(i), 2, '0'), ''), 'hex') from generate_series(0, 255) i),
  'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11', '{"a": 1, "a": 2,  "b":[1, 2]}',
  '{"k": "v\"q", "n": null}', '<a b="1">t&amp;&lt;</a>', '2001:db8::1/64', '10.0.0.0/8',
  '08:00:2b:01:02:03', B'10101010', B'1011', '{1,NULL,3}', '{"a,b","q\"uote",NULL,""}',
  'happy', 42);
insert into src values (4, 32767, -2147483648, 9223372036854775807, 'NaN', '0.0000000001',
  '-Infinity', 'NaN', '0.01',
  E'q '' dq " bs \\ \\x41 tab \t cr \r lf \n \u00fc \u20ac \U0001F600 $$ -- /* :p_t_0 ',
  E'\\\'', 'Yes', E'\\', null,
  '4713-01-01 BC', '23:59:59.999999', '00:00:00-15:59', '-infinity',
  '4713-01-01 00:00:00+00 BC', '-178000000 years', '\x00', 'ffffffff-ffff-ffff-ffff-ffffffffffff',
  '[]', '[1, "a", {"b": [true, false, null]}]', '<r>&#x20AC;</r>', '::ffff:1.2.3.4',
  '2001:db8::/32', 'ff:ff:ff:ff:ff:ff', B'11111111', B'0', '{{1,2},{3,4}}', E'{"\\\\"}',
  'ok', 2147483647);
insert into src (id, f4, f8, t, vc, ch, d, ts, tstz, mon) values
  (5, '3.4028235e+38', '5e-324', '1,234.50', '05.03.2024', 'n/a', '2024-03-05',
   '2024-03-05 10:11:12.5', '2024-03-05 10:11:12+00', '1234.5'),
  (6, '1.17549435e-38', '0.1', '  ', ' ', '-', '0001-01-01 BC', '1999-12-31 23:59:59.999999',
   'epoch', '-0.01');
create table dst (like src including all);
)sql";

// A writer whose write mode the test chooses.
class TModeWriter : public TUniDBWriter {
public:
    // A writer that always uses the mode it was built with: SelectWriteMode sets that stored mode
    // instead of choosing one, so one test body can run every road on the same data.
    explicit TModeWriter(QString mode) : Mode(std::move(mode)) {}
    void SelectWriteMode() override { SetWriteMode(Mode); }
    QString Mode;
};

// Flattens a query result into one string: rows joined by '|', columns by ',', and SQL NULL
// written as NULL. For example, rows (1,'a') and (2,null) give "1,a|2,NULL", and no rows give "".
// Text that is itself "NULL" reads the same as a null, which is why several queries below coalesce
// to 'NULL:' or append a length.
std::string Rows(TTestDatabase& db, const std::string& sql) {
    std::string text;
    for (const auto& row : db.Query(sql)) {
        // The separator goes only between rows, so the first row adds none.
        text += text.empty() ? "" : "|";
        // A comma goes before every column but the first, and a missing value becomes the word
        // NULL.
        for (size_t c = 0; c < row.size(); ++c)
            text += (c ? "," : "") + row[c].value_or("NULL");
    }
    return text;
}

} // namespace

// AllTypes inserts six rows into src. Each mode must write all six without an error, and
// Differences must find no row where dst differs from src.
TEST(DBWriters, EveryTypeArrivesAsItLeft) {
    for (const char* mode : {"copy", "values_array", "one_by_one"}) {
        SCOPED_TRACE(mode);
        // A fresh fixture per mode, so dst starts empty and one mode's rows cannot hide another's.
        TWriteFixture f(AllTypes);
        f.Describe("src", "dst", "Append");
        TModeWriter writer{QString::fromLatin1(mode)};
        f.Attach(writer);
        const TConvertStatus status = f.Copy(writer);
        EXPECT_EQ(status.ErrorCount, 0) << status.LastError.toStdString();
        EXPECT_EQ(status.Written, 6);
        EXPECT_EQ(f.Db.Scalar("select count(*) from dst"), "6");
        EXPECT_EQ(f.Differences("src", "dst"), "");
    }
}

// psql runs the file as the program writes it by default, and under the names users give UTF-8.
TEST(DBWriters, EveryTypeArrivesThroughAnSqlFile) {
    // An empty name leaves the writer's default encoding; the other two are spellings of UTF-8.
    for (const char* encoding : {"", "utf-8", "UTF8"}) {
        SCOPED_TRACE(encoding);
        TWriteFixture f(AllTypes);
        QTemporaryDir dir;
        f.Describe("src", "dst", "Append");
        TSqlWriter writer;
        writer.SetFileName(dir.filePath("out.sql"));
        writer.SetEncoding(QString::fromLatin1(encoding));
        f.Attach(writer);
        const TConvertStatus status = f.Copy(writer);
        EXPECT_EQ(status.ErrorCount, 0) << status.LastError.toStdString();
        // Copy only writes the file here; the rows reach dst when psql runs it, so the check
        // expects psql to report nothing.
        EXPECT_EQ(RunSqlFile(f.Db, dir.filePath("out.sql")), "");
        EXPECT_EQ(f.Db.Scalar("select count(*) from dst"), "6");
        EXPECT_EQ(f.Differences("src", "dst"), "");
    }
}

namespace {
// A target with rows 1 and 2 and a source with a changed row 2 and a new row 3.
const char* const Accounts = R"sql(
create table acct (id int primary key, name text, amount numeric(12,2), seen date);
create table acct_src (like acct);
insert into acct values (1, 'one', 1.00, '2024-01-01'), (2, 'two', 2.00, null);
insert into acct_src values (2, 'TWO', 20.50, '1900-01-01'), (3, 'thr''ee', null, '2024-03-03');
)sql";

// One load case: Rows is the whole target as the Rows helper prints it, ordered by id, and Errors
// is the expected ErrorCount.
struct TLoadCase {
    const char* LoadType;
    const char* Mode; // "sql" for an SQL file run by psql
    std::string Rows;
    int Errors;
};
} // namespace

// Accounts gives the target keys 1 and 2 and the source keys 2 (changed) and 3. Append keeps the
// old row 2 and adds 3, and the duplicate key 2 is one error. Replace leaves only the source rows.
// Update changes row 2 and drops the unknown key 3. Upsert changes 2 and adds 3. Only the listed
// mode and load type pairs are run.
TEST(DBWriters, LoadTypes) {
    const std::string one = "1,one,1.00,2024-01-01";
    const std::string two = "2,two,2.00,NULL";
    const std::string newTwo = "2,TWO,20.50,1900-01-01";
    const std::string three = "3,thr'ee,NULL,2024-03-03";
    const TLoadCase cases[] = {
        {"Append", "copy", one + "|" + two + "|" + three, 1},
        {"Append", "values_array", one + "|" + two + "|" + three, 1},
        {"Append", "one_by_one", one + "|" + two + "|" + three, 1},
        {"Replace", "copy", newTwo + "|" + three, 0},
        {"Replace", "values_array", newTwo + "|" + three, 0},
        {"Replace", "one_by_one", newTwo + "|" + three, 0},
        {"Replace", "sql", newTwo + "|" + three, 0},
        {"Update", "one_by_one", one + "|" + newTwo, 0},
        {"Update", "keyed_copy", one + "|" + newTwo, 0},
        {"Update", "sql", one + "|" + newTwo, 0},
        {"Upsert", "one_by_one", one + "|" + newTwo + "|" + three, 0},
        {"Upsert", "keyed_copy", one + "|" + newTwo + "|" + three, 0},
        {"Upsert", "sql", one + "|" + newTwo + "|" + three, 0},
    };
    for (const TLoadCase& c : cases) {
        SCOPED_TRACE(std::string(c.LoadType) + " " + c.Mode);
        TWriteFixture f(Accounts);
        f.Describe("acct_src", "acct", QString::fromLatin1(c.LoadType));
        TConvertStatus status;
        // For "sql" the status covers writing the file, and the target changes only once psql has
        // run it.
        if (std::string(c.Mode) == "sql") {
            QTemporaryDir dir;
            TSqlWriter writer;
            writer.SetFileName(dir.filePath("out.sql"));
            writer.SetEncoding(QStringLiteral("UTF-8"));
            f.Attach(writer);
            status = f.Copy(writer);
            // A psql failure would also leave the target in its old state, and the row check below
            // would then fail too.
            EXPECT_EQ(RunSqlFile(f.Db, dir.filePath("out.sql")), "");
        } else {
            TModeWriter writer{QString::fromLatin1(c.Mode)};
            f.Attach(writer);
            status = f.Copy(writer);
        }
        EXPECT_EQ(status.ErrorCount, c.Errors) << status.LastError.toStdString();
        // The whole table is compared, so both the rows kept and the rows changed are checked.
        EXPECT_EQ(Rows(f.Db, "select * from acct order by id"), c.Rows);
    }
}

// The file text is checked byte for byte: CRLF line ends, the encoding and lc_monetary settings
// first, Replace as a delete of the whole table, then one insert per record with overriding system
// value. Every value is a quoted literal, a null is a bare null, and the quote in thr'ee is
// doubled.
TEST(DBWriters, SqlFileLayout) {
    TWriteFixture f(Accounts);
    QTemporaryDir dir;
    f.Describe("acct_src", "acct", QStringLiteral("Replace"));
    TSqlWriter writer;
    writer.SetFileName(dir.filePath("out.sql"));
    writer.SetEncoding(QStringLiteral("UTF-8"));
    f.Attach(writer);
    f.Copy(writer);
    EXPECT_EQ(ReadWholeFile(dir.filePath("out.sql")),
              "set client_encoding to 'UTF-8';\r\n"
              "set lc_monetary to 'C';\r\n"
              "delete from \"public\".\"acct\";\r\n"
              "insert into \"public\".\"acct\" (\"id\",\"name\",\"amount\",\"seen\") overriding system value \r\n"
              "  values ('2','TWO','20.50','1900-01-01') ;\r\n"
              "insert into \"public\".\"acct\" (\"id\",\"name\",\"amount\",\"seen\") overriding system value \r\n"
              "  values ('3','thr''ee',null,'2024-03-03') ;\r\n");
}

// Replace must first empty the target. A role that may delete but not truncate still ends with
// just the source rows 2 and 3. A role that may do neither fails in BeforeWork, with the refused
// delete statement at the head of the message.
TEST(DBWriters, ReplaceWithoutTruncatePrivilegeDeletes) {
    TWriteFixture f(Accounts);
    // Roles outlive the test's database: a run before this one may have left them.
    f.Db.Exec("drop role if exists acct_writer; drop role if exists acct_reader; "
              "create role acct_writer login password 'w'; "
              "grant select, insert, delete on acct to acct_writer; "
              "create role acct_reader login password 'r'; grant select on acct to acct_reader");
    f.Describe("acct_src", "acct", QStringLiteral("Replace"));
    for (const char* role : {"acct_writer", "acct_reader"}) {
        SCOPED_TRACE(role);
        TPgConnectParams params = TestConnectParams(f.Db);
        params.User = QString::fromLatin1(role);
        // The password is the sixth character of the role name: "acct_writer" gives "w" and
        // "acct_reader" gives "r", as the roles were created.
        params.Password = params.User.mid(5, 1);
        TPgConnection connection(params);
        connection.Open();
        TModeWriter writer{QStringLiteral("values_array")};
        f.Attach(writer);
        // Called after Attach, so this role's connection is the one the writer works through.
        writer.SetConnection(&connection);
        if (std::string(role) == "acct_writer") {
            const TConvertStatus status = f.Copy(writer);
            EXPECT_EQ(status.ErrorCount, 0) << status.LastError.toStdString();
            EXPECT_EQ(f.Db.Scalar("select string_agg(id::text, ',' order by id) from acct"), "2,3");
        } else {
            try {
                // BeforeWork alone runs the emptying step, so the refusal comes before any record
                // is written.
                writer.BeforeWork();
                ADD_FAILURE() << "a role that may neither truncate nor delete replaced rows";
            } catch (const TException& error) {
                EXPECT_TRUE(error.Message().startsWith("delete from \"public\".\"acct\"\r\n"))
                    << error.Message().toStdString();
                EXPECT_TRUE(error.Message().contains("permission denied"));
            }
        }
    }
}

// v 37 breaks the check constraint. With values_array the record of id 37 sits in a batch of 100
// (see MultiRowInsertsOfAHundred), and only that record may come back refused while the other 99
// land.
TEST(DBWriters, RefusedRecordOfABatchIsReportedAlone) {
    TWriteFixture f("create table n (id int primary key, v int check (v <> 37), w text); "
                    "create table n_src (like n); "
                    "insert into n_src select i, i, 'x' || i from generate_series(1, 250) i");
    f.Describe("n_src", "n", QStringLiteral("Append"));
    TModeWriter writer{QStringLiteral("values_array")};
    f.Attach(writer);
    // The writer is driven by hand, record by record, so the rejected rows can be taken after
    // every Write.
    writer.BeforeWork();
    std::vector<TRejectedRow> rejected;
    for (int id = 1; id <= 100; ++id) {
        writer.NewRecord();
        writer.SetValue(0, QString::number(id));
        writer.SetValue(1, QString::number(id));
        // Record 37 gets a null third value, to check that the rejected row keeps a null as null
        // and not as an empty string.
        writer.SetValue(2, id == 37 ? QString() : QStringLiteral("x"));
        writer.Write();
        // A refusal can surface on a later Write than the record's own, when the batch is sent, so
        // rejected rows are collected after each one.
        for (TRejectedRow& row : writer.TakeRejectedRows())
            rejected.push_back(row);
    }
    ASSERT_EQ(rejected.size(), 1u);
    // The rejected values are exactly the values set, in column order.
    EXPECT_EQ(rejected[0].Values, (QStringList{"37", "37", QString()}));
    EXPECT_TRUE(rejected[0].Values[2].isNull());
    const QString& message = rejected[0].Message;
    // The message holds the single-row insert of that record, with the null written as a bare
    // null, followed by the server's reason.
    EXPECT_TRUE(message.startsWith("insert into \"public\".\"n\"")) << message.toStdString();
    EXPECT_TRUE(message.contains("('37','37',null)")) << message.toStdString();
    EXPECT_TRUE(message.contains("violates check constraint")) << message.toStdString();
    // The batch went out on the hundredth Write, so the 99 good rows are in place before
    // AfterWork.
    EXPECT_EQ(f.Db.Scalar("select count(*) from n"), "99");
    writer.AfterWork();

    // Through the converter the refused record is one error and one rejected row.
    f.Db.Exec("truncate n");
    TModeWriter again{QStringLiteral("values_array")};
    f.Attach(again);
    const TConvertStatus status = f.Copy(again);
    // Of 250 source rows only id 37 is refused, which gives one error and 249 rows written.
    EXPECT_EQ(status.ErrorCount, 1);
    EXPECT_EQ(status.Written, 249);
    EXPECT_EQ(f.Db.Scalar("select count(*) from n"), "249");
}

// A statement-level trigger with a transition table logs how many rows each insert statement
// added. 250 rows in batches of at most 100 give statements of 100, 100 and 50.
TEST(DBWriters, MultiRowInsertsOfAHundred) {
    TWriteFixture f(
        "create table n (id int); create table n_src (like n); create table batches (n int); "
        "insert into n_src select generate_series(1, 250); "
        "create function count_batch() returns trigger language plpgsql as "
        "$$ begin insert into batches select count(*) from added; return null; end $$; "
        "create trigger batch after insert on n referencing new table as added "
        "for each statement execute function count_batch()");
    f.Describe("n_src", "n", QStringLiteral("Append"));
    TModeWriter writer{QStringLiteral("values_array")};
    f.Attach(writer);
    f.Copy(writer);
    EXPECT_EQ(Rows(f.Db, "select n from batches"), "100|100|50");
}

// 'abcd' is too long for varchar(3) and 70000 does not fit int2. Every mode must refuse just those
// two records with the server's messages in f.Errors, and keep ids 1, 3 and 5.
TEST(DBWriters, ValueTheColumnCannotTake) {
    for (const char* mode : {"copy", "values_array", "one_by_one"}) {
        SCOPED_TRACE(mode);
        TWriteFixture f("create table s (id int primary key, code varchar(3), n int2); "
                        "create table s_src (id int, code text, n int); "
                        "insert into s_src values (1, 'abc', 1), (2, 'abcd', 2), (3, 'x', 3), "
                        "(4, 'y', 70000), (5, 'z', 5)");
        f.Describe("s_src", "s", QStringLiteral("Append"));
        TModeWriter writer{QString::fromLatin1(mode)};
        f.Attach(writer);
        const TConvertStatus status = f.Copy(writer);
        EXPECT_EQ(status.ErrorCount, 2);
        EXPECT_EQ(status.Written, 3);
        EXPECT_TRUE(f.Errors.contains("value too long for type character varying(3)"))
            << f.Errors.toStdString();
        EXPECT_TRUE(f.Errors.contains("out of range for type smallint")) << f.Errors.toStdString();
        EXPECT_EQ(f.Db.Scalar("select string_agg(id::text, ',' order by id) from s"), "1,3,5");
    }
}

// Text columns go into typed columns. With the date format dd.mm.yyyy, '05.03.2024' becomes
// 2024-03-05, while '1900-01-01' and 'N/A' become NULL. '1,234.50' becomes 1234.5 and '(7)'
// becomes 7. 'Yes' becomes true, '0' false and 'n/a' NULL. The null marker makes 'NONE' null, but
// 'null' and '' stay text.
TEST(DBWriters, TextShapedValuesConvert) {
    TWriteFixture f("create table typed (id int primary key, d date, f float8, b bool, t text); "
                    "create table texts (id int, d text, f text, b text, t text); "
                    "insert into texts values (1, '05.03.2024', '1,234.50', 'Yes', 'null'), "
                    "(2, '1900-01-01', 'N/A', 'n/a', ''), (3, 'N/A', '(7)', '0', 'NONE'), "
                    "(4, null, null, null, null)");
    f.Describe("texts", "typed", QStringLiteral("Append"));
    // The date format is set on the target description, which is shared by both modes of the loop
    // below.
    f.TargetStruct.DateFormats.SetValue("d", "dd.mm.yyyy");
    // The marker is "none" and matches 'NONE', so the match ignores case.
    f.TargetStruct.NullMarkers.SetValue("t", "none");
    for (const char* mode : {"values_array", "one_by_one"}) {
        SCOPED_TRACE(mode);
        // The fixture is shared across modes, so the target is emptied before each one.
        f.Db.Exec("truncate typed");
        TModeWriter writer{QString::fromLatin1(mode)};
        f.Attach(writer);
        const TConvertStatus status = f.Copy(writer);
        EXPECT_EQ(status.ErrorCount, 0) << status.LastError.toStdString();
        // The last column, t is null, tells a real NULL in t from the text 'null', which Rows
        // would print the same way.
        EXPECT_EQ(Rows(f.Db, "select id, d, f, b, t, t is null from typed order by id"),
                  "1,2024-03-05,1234.5,t,null,f|2,NULL,NULL,NULL,,f|3,NULL,7,f,NULL,t|"
                  "4,NULL,NULL,NULL,NULL,t");
    }
}

// Literals go into statements only on a connection that reads them as standard strings;
// bound values need no literals, a date format does.
TEST(DBWriters, LiteralsNeedStandardStrings) {
    // Each case: the mode, the date format of column seen (empty for none), and whether BeforeWork
    // must refuse the connection.
    const struct {
        const char* Mode;
        const char* DateFormat;
        bool Refused;
    } cases[] = {
        {"values_array", "", true},
        {"one_by_one", "", false},
        {"one_by_one", "yyyy-mm-dd", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Mode) + " " + c.DateFormat);
        TWriteFixture f(Accounts);
        f.Describe("acct_src", "acct", QStringLiteral("Append"));
        f.TargetStruct.DateFormats.SetValue("seen", QString::fromLatin1(c.DateFormat));
        // The setting is changed on the connection the writer is given, so the values_array mode
        // and a one_by_one mode with a date format must both refuse in BeforeWork. A plain
        // one_by_one mode must not.
        f.Target->Exec(QStringLiteral("set standard_conforming_strings = off"));
        TModeWriter writer{QString::fromLatin1(c.Mode)};
        f.Attach(writer);
        try {
            writer.BeforeWork();
            writer.AfterWork();
            EXPECT_FALSE(c.Refused);
        } catch (const TException& error) {
            EXPECT_TRUE(c.Refused) << error.Message().toStdString();
            // The refusal must name the setting, so the message tells the user what to change.
            EXPECT_TRUE(error.Message().contains("standard_conforming_strings"));
        }
    }
}

// The date format holds a quote, a drop statement and a comment sign. After the copy in each mode
// the table typed must still exist, so the format never became part of the statement text.
TEST(DBWriters, UserDateFormatCannotChangeTheStatement) {
    TWriteFixture f("create table typed (id int, d date); create table texts (id int, d text); "
                    "insert into texts values (1, '05.03.2024')");
    f.Describe("texts", "typed", QStringLiteral("Append"));
    f.TargetStruct.DateFormats.SetValue("d", "dd.mm.yyyy'); drop table typed; --");
    for (const char* mode : {"values_array", "one_by_one"}) {
        SCOPED_TRACE(mode);
        TModeWriter writer{QString::fromLatin1(mode)};
        f.Attach(writer);
        f.Copy(writer);
        EXPECT_EQ(f.Db.Scalar("select count(*) from pg_class where relname = 'typed'"), "1");
    }
}

// The factory's writer chooses its mode in BeforeWork. Plain tables and bytea take COPY for Append
// and Replace, and keyed COPY for Update and Upsert. A view or a table with an insert rule takes
// multi-row inserts for Append, but a ruled table still takes keyed COPY for Upsert. A key column
// the table lacks leaves one statement per record.
TEST(DBWriters, PostgresWriterChoosesItsWriteMode) {
    TWriteFixture f("create table plain (id int primary key, t text); "
                    "create table blob (id int primary key, b bytea); "
                    "create view plain_view as select * from plain; "
                    "create table ruled (like plain); "
                    "create rule keep as on insert to ruled do also insert into plain "
                    "values (new.id, new.t)");
    TDBConvertObjectFactory factory;
    factory.SetConnection(f.Target.get());
    const struct {
        const char* Table;
        const char* LoadType;
        const char* Mode;
        // The key defaults to id, so only the case of a missing key names its own.
        const char* Key = "id";
    } cases[] = {
        {"plain", "Append", "copy"},          {"plain", "Replace", "copy"},
        {"plain", "Update", "keyed_copy"},    {"plain", "Upsert", "keyed_copy"},
        {"blob", "Append", "copy"},           {"plain_view", "Append", "values_array"},
        {"ruled", "Append", "values_array"},  {"plain", "Update", "one_by_one", "missing"},
        {"ruled", "Upsert", "keyed_copy"},
    };
    for (const auto& c : cases) {
        f.Describe(QString::fromLatin1(c.Table), QString::fromLatin1(c.Table),
                   QString::fromLatin1(c.LoadType), QString::fromLatin1(c.Key));
        std::unique_ptr<TUniDBWriter> writer = factory.NewWriter();
        EXPECT_EQ(writer->ClassName(), "TPostgresWriter");
        f.Attach(*writer);
        writer->BeforeWork();
        EXPECT_EQ(writer->WriteMode(), c.Mode) << c.Table << " " << c.LoadType;
        // Only keyed COPY reports the road as text, and the text says whether an INSERT follows
        // the UPDATE.
        if (std::string(c.Mode) == "keyed_copy") {
            EXPECT_EQ(writer->WriteRoad(), std::string(c.LoadType) == "Upsert"
                                               ? "COPY into a temporary table, then UPDATE and INSERT"
                                               : "COPY into a temporary table, then UPDATE");
        }
        // Batch mode is on for every mode except one statement per record.
        EXPECT_EQ(writer->IsBatchMode(), std::string(c.Mode) != "one_by_one");
        writer->AfterWork();
    }
    // A date format the server applies, or the setting, keeps appends off COPY.
    f.Describe("plain", "plain", "Append");
    f.TargetStruct.DateFormats.SetValue("t", "dd.mm.yyyy");
    // The column is declared a date so that the date format applies to it, and then an Append
    // leaves COPY.
    f.TargetStruct.FieldTypes["t"] = TFieldType::ftDate;
    {
        std::unique_ptr<TUniDBWriter> writer = factory.NewWriter();
        f.Attach(*writer);
        writer->BeforeWork();
        EXPECT_EQ(writer->WriteMode(), "values_array");
        writer->AfterWork();
    }
    QTemporaryDir dir;
    // UseCopy=0 in the DBWrite section turns COPY off. Append then falls to multi-row inserts, and
    // Upsert falls past keyed COPY to one statement per record.
    ASSERT_TRUE(WriteWholeFile(dir.filePath("config.ini"), "[DBWrite]\r\nUseCopy=0\r\n"));
    TConfigSettings::LoadFrom(dir.filePath("config.ini"));
    f.Describe("plain", "plain", "Append");
    std::unique_ptr<TUniDBWriter> writer = factory.NewWriter();
    f.Attach(*writer);
    writer->BeforeWork();
    EXPECT_EQ(writer->WriteMode(), "values_array");
    EXPECT_EQ(writer->WriteRoad(), "multi-row inserts");
    writer->AfterWork();
    f.Describe("plain", "plain", "Upsert");
    writer = factory.NewWriter();
    f.Attach(*writer);
    writer->BeforeWork();
    EXPECT_EQ(writer->WriteMode(), "one_by_one");
    writer->AfterWork();
    // Points the settings at a file that was never written in the folder, taking them off the
    // UseCopy=0 file.
    TConfigSettings::LoadFrom(dir.filePath("none.ini"));
    TModeWriter empty{QStringLiteral("one_by_one")};
    // With no field names at all, BeforeWork must raise instead of preparing statements for no
    // columns.
    f.TargetStruct.FieldNames.clear();
    f.Attach(empty);
    EXPECT_THROW(empty.BeforeWork(), TException);
}

namespace {
// The outcome of WriteThrough: refused records in the order they were reported, and how many
// chunks a COPY executor had to replay (zero for other executors).
struct TCopyRun {
    std::vector<TRejectedRow> Rejected;
    int ReplayedChunks = 0;
};

// Writes records straight through an executor, with chunks of a few records for COPY.
TCopyRun WriteThrough(TWriteFixture& f, TDBWriteExecutor& executor,
                      const QList<QStringList>& records, qsizetype chunkBytes = 400) {
    // The creator is prepared from the target description before the executor gets it, together
    // with the field names and the target connection.
    TSqlCreator creator;
    creator.SetTableStruct(&f.TargetStruct);
    creator.Prepare();
    executor.SetSqlCreator(&creator);
    executor.SetFieldNames(f.TargetStruct.FieldNames);
    executor.SetConnection(f.Target.get());
    // Only COPY executors take a chunk size. The 400-byte default holds a handful of the test
    // records, so a run has many chunks.
    if (auto* copy = dynamic_cast<TCopyExecutor*>(&executor))
        copy->SetChunkBytes(chunkBytes);
    TCopyRun run;
    // Start, then for each record ClearRecord, SetValue for every column and Write, then Finish.
    // This is the whole order the executors are driven in here.
    executor.Start();
    for (int row = 0; row < records.size(); ++row) {
        executor.ClearRecord();
        for (int c = 0; c < records[row].size(); ++c)
            executor.SetValue(row, c, records[row][c]);
        try {
            executor.Write(row);
        } catch (const TException& error) {
            // One statement per record refuses a record by raising.
            run.Rejected.push_back({records[row], error.Message()});
        }
        // COPY and batch roads report refused records through TakeRejectedRows, possibly some
        // records after the refused one.
        for (TRejectedRow& rejected : executor.TakeRejectedRows())
            run.Rejected.push_back(rejected);
    }
    // Finish sends what is still held, so rejected rows are taken once more after it.
    executor.Finish();
    for (TRejectedRow& rejected : executor.TakeRejectedRows())
        run.Rejected.push_back(rejected);
    // ReplayedChunks is read only after Finish, once the last chunk has gone.
    if (auto* copy = dynamic_cast<TCopyExecutor*>(&executor))
        run.ReplayedChunks = copy->ReplayedChunks();
    return run;
}

// The COPY road or multi-row inserts.
std::unique_ptr<TDBWriteExecutor> NewRoad(const std::string& road) {
    // Any name other than "copy" gives multi-row inserts.
    if (road == "copy")
        return std::make_unique<TCopyExecutor>();
    return std::make_unique<TValuesArrayExecutor>();
}

// Both roads refused the same records with the same messages.
void ExpectSameRejectedRows(const std::vector<TRejectedRow>& copy,
                            const std::vector<TRejectedRow>& statements, size_t count) {
    // The counts are asserted first, so the loop never reads past either list.
    ASSERT_EQ(copy.size(), count);
    ASSERT_EQ(statements.size(), count);
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(copy[i].Values, statements[i].Values);
        EXPECT_EQ(copy[i].Message, statements[i].Message);
    }
}
} // namespace

// A refused record in the middle of a COPY chunk: the other records of the chunk land,
// with every value exact, and the same records are refused with the same messages as
// through multi-row inserts.
TEST(DBWriters, RefusedRecordsInTheMiddleOfCopyChunks) {
    // 120 records with two refused ones: record 40 carries v 37 against the check, and record 89
    // carries key 88, a duplicate. The texts cycle by id mod 6, so each of the six comes 20 times.
    QList<QStringList> records;
    const QStringList texts = {QStringLiteral("tab\there"), QString(), QStringLiteral(""),
                               QStringLiteral("\\N"), QStringLiteral("none"),
                               QStringLiteral("line\r\nbreak \\ \u00fc \U0001F600")};
    for (int id = 1; id <= 120; ++id)
        records << QStringList{QString::number(id == 89 ? 88 : id),
                               id == 40 ? QStringLiteral("37") : QString::number(id * 10),
                               texts[id % texts.size()]};
    // Results by road, compared once both roads have run.
    std::map<std::string, TCopyRun> runs;
    std::map<std::string, std::string> tables;
    for (const char* road : {"copy", "values_array"}) {
        SCOPED_TRACE(road);
        TWriteFixture f("create table n (id int primary key, v int check (v <> 37), w text); "
                        "create table n_src (like n)");
        f.Describe("n_src", "n", QStringLiteral("Append"));
        // With marker NONE, "none" becomes null. Nulls are then the 20 records of id mod 6 = 1 and
        // the 20 of id mod 6 = 4, less record 40, which is refused: 39. The 20 empty strings (id
        // mod 6 = 2) all land, and "\N" arrives as text.
        f.TargetStruct.NullMarkers.SetValue("w", "NONE");
        const std::unique_ptr<TDBWriteExecutor> executor = NewRoad(road);
        runs[road] = WriteThrough(f, *executor, records);
        // Coalescing to 'NULL:' and appending the length tells a null from text and shows that
        // tabs, line breaks, backslashes and non-ASCII characters arrive whole.
        tables[road] = Rows(f.Db, "select id, v, coalesce(w, 'NULL:') || '|' || length(w) from n "
                                  "order by id");
        // 120 records less the two refused.
        EXPECT_EQ(f.Db.Scalar("select count(*) from n"), "118");
        EXPECT_EQ(f.Db.Scalar("select count(*) from n where w is null"), "39");
        EXPECT_EQ(f.Db.Scalar("select count(*) from n where w = ''"), "20");
    }
    EXPECT_EQ(tables["copy"], tables["values_array"]);
    // The two refused records fall in different chunks, so each of those two chunks is replayed
    // once.
    EXPECT_EQ(runs["copy"].ReplayedChunks, 2);
    const std::vector<TRejectedRow>& copy = runs["copy"].Rejected;
    ASSERT_NO_FATAL_FAILURE(ExpectSameRejectedRows(copy, runs["values_array"].Rejected, 2));
    // The source text, null marker and all, as the rejected-row file gets it.
    EXPECT_EQ(copy[0].Values, (QStringList{"40", "37", "none"}));
    EXPECT_EQ(copy[1].Values, (QStringList{"88", "890", "line\r\nbreak \\ \u00fc \U0001F600"}));
    EXPECT_TRUE(copy[0].Message.contains("violates check constraint")) << copy[0].Message.toStdString();
    EXPECT_TRUE(copy[1].Message.contains("duplicate key")) << copy[1].Message.toStdString();
}

// Inside a caller's transaction a refused chunk leaves the transaction usable.
TEST(DBWriters, CopyChunksInsideATransaction) {
    // The caller opens a transaction first. A refused chunk must not spoil it: after Commit the
    // target holds 1, 2 and 4, and no temporary table is left behind for either executor.
    for (const char* loadType : {"Append", "Upsert"}) {
        SCOPED_TRACE(loadType);
        TWriteFixture f("create table n (id int primary key, v int check (v <> 3), w text); "
                        "create table n_src (like n)");
        f.Describe("n_src", "n", QString::fromLatin1(loadType));
        f.Target->Begin();
        // The keyed executor is held through the plain COPY executor type, which the keyed one
        // derives from.
        std::unique_ptr<TCopyExecutor> executor;
        if (std::string(loadType) == "Append")
            executor = std::make_unique<TCopyExecutor>();
        else
            executor = std::make_unique<TKeyedCopyExecutor>();
        // Four short records fit in one chunk of the default 400 bytes, so the refusal of record 3
        // falls inside the chunk.
        const TCopyRun run = WriteThrough(
            f, *executor, {{"1", "1", "a"}, {"2", "2", "b"}, {"3", "3", "c"}, {"4", "4", "d"}});
        ASSERT_EQ(run.Rejected.size(), 1u);
        EXPECT_EQ(run.Rejected[0].Values, (QStringList{"3", "3", "c"}));
        f.Target->Commit();
        EXPECT_EQ(f.Db.Scalar("select string_agg(id::text, ',' order by id) from n"), "1,2,4");
        EXPECT_EQ(f.Db.Scalar("select count(*) from pg_class where relpersistence = 't'"), "0");
    }
}

namespace {
// One record of a keyed run, its line of COPY data 32 bytes long, so that a chunk of
// 40 * 32 bytes holds 40 records.
QStringList KeyedRecord(const QString& id, const QString& v) {
    // A COPY line is id, tab, v, tab, w and newline, so 3 separator bytes plus the three values. A
    // null id is written as \N, two bytes. For id "12" and v "100", w is "w100" padded with dots
    // to 32-3-2-3 = 24 characters, and the line is 32 bytes.
    const qsizetype idBytes = id.isNull() ? 2 : id.size();
    const QString w = QStringLiteral("w") + v;
    return {id, v, w.leftJustified(32 - 3 - idBytes - v.size(), QLatin1Char('.'))};
}

// Five chunks of records: keys in the target and new ones, keys repeated within a chunk
// and across chunks, NULL keys, a key the target holds twice and refused records.
QList<QStringList> KeyedRecords() {
    // Chunk boundaries fall at 40, 80, 120 and 160 records, and two records follow, 162 in all.
    // Only add uses up a v; the records built directly carry v 37 or "abc". New keys count up from
    // 12.
    QList<QStringList> records;
    int next = 12;
    int v = 100;
    auto add = [&](const QString& id) { records << KeyedRecord(id, QString::number(v++)); };
    auto fill = [&](qsizetype chunkEnd) {
        while (records.size() < chunkEnd)
            add(QString::number(next++));
    };
    // Rounds of a key repeated three times.
    for (int id = 1; id <= 10; ++id)
        add(QString::number(id));
    for (const char* id : {"3", "4", "3", "5", "11", "11"})
        add(QString::fromLatin1(id));
    for (int i = 0; i < 3; ++i)
        add(QString());
    // The first chunk so far holds 19 records: keys 1 to 10, six repeats and three null keys. Fill
    // adds 21 new keys to reach 40.
    fill(40);
    // Rounds with an index: key 7 ten times; key 4 again.
    for (int i = 0; i < 10; ++i) {
        add(QStringLiteral("7"));
        add(QString::number(next++));
    }
    add(QStringLiteral("4"));
    fill(80);
    // Refused records: a record of key 3 that a later one replaces, a new key, a value
    // of the wrong type.
    records << KeyedRecord(QStringLiteral("3"), QStringLiteral("37"));
    add(QStringLiteral("3"));
    // This new key with v 37 is refused only under Upsert, because under Update no row matches it.
    // That gives 2 refused records for Update and 3 for Upsert.
    records << KeyedRecord(QString::number(next++), QStringLiteral("37"));
    // "abc" fails as an integer under either load type. It is the last refused record, whose
    // message the test checks.
    records << KeyedRecord(QString::number(next++), QStringLiteral("abc"));
    add(QString());
    fill(120);
    // A key repeated more often than rounds pay for.
    for (int i = 0; i < 20; ++i)
        add(QStringLiteral("8"));
    fill(160);
    add(QStringLiteral("9"));
    add(QString::number(next++));
    return records;
}
} // namespace

// Update and Upsert through a temporary table give the target and the refused records
// that one statement per record gives.
TEST(DBWriters, KeyedCopyGivesWhatStatementsGive) {
    // The target holds keys 1 to 10 plus a second row of key 5. Update keeps 11 rows, and both
    // rows of key 5 take the update. Upsert also inserts every record without a key, three in the
    // first chunk and one in the third, so 4 rows have no key.
    const QList<QStringList> records = KeyedRecords();
    const struct {
        const char* LoadType;
        size_t Refused;
        const char* Counts; // rows, rows without key, rows of key 5
    } cases[] = {{"Update", 2, "11,0,2"}, {"Upsert", 3, "122,4,2"}};
    for (const auto& c : cases) {
        std::map<std::string, TCopyRun> runs;
        std::map<std::string, std::string> tables;
        for (const char* road : {"keyed_copy", "one_by_one"}) {
            SCOPED_TRACE(std::string(c.LoadType) + " " + road);
            TWriteFixture f("create table acc (id int, v int check (v <> 37), w text, "
                            "n serial); create table acc_src (like acc); "
                            "insert into acc (id, v, w) select i, i, 'old' "
                            "from generate_series(1, 10) i; "
                            "insert into acc (id, v, w) values (5, 5, 'twin')");
            f.Describe("acc_src", "acc", QString::fromLatin1(c.LoadType));
            // Only id, v and w are written; the serial column n numbers rows as they are inserted.
            f.TargetStruct.FieldNames = {"id", "v", "w"};
            std::unique_ptr<TDBWriteExecutor> executor;
            if (std::string(road) == "keyed_copy")
                executor = std::make_unique<TKeyedCopyExecutor>();
            else
                executor = std::make_unique<TOneByOneExecutor>();
            // 40 * 32 bytes is exactly forty 32-byte lines, so each chunk holds one group of
            // KeyedRecords.
            runs[road] = WriteThrough(f, *executor, records, 40 * 32);
            // Inserted rows in the order they were inserted, the serial numbers aside.
            tables[road] = Rows(f.Db, "select id, v, w from acc order by n");
            EXPECT_EQ(Rows(f.Db, "select count(*), count(*) filter (where id is null), "
                                 "count(*) filter (where id = 5) from acc"),
                      c.Counts);
            // Both roads must leave no temporary table behind.
            EXPECT_EQ(f.Db.Scalar("select count(*) from pg_class where relpersistence = 't'"), "0");
        }
        SCOPED_TRACE(c.LoadType);
        EXPECT_EQ(tables["keyed_copy"], tables["one_by_one"]);
        // The chunk with refused records and the one whose key repeats twenty times.
        EXPECT_EQ(runs["keyed_copy"].ReplayedChunks, 2);
        const std::vector<TRejectedRow>& keyed = runs["keyed_copy"].Rejected;
        ASSERT_NO_FATAL_FAILURE(
            ExpectSameRejectedRows(keyed, runs["one_by_one"].Rejected, c.Refused));
        // The first refused record is the key 3 record with v 37, which the record after it
        // replaces.
        EXPECT_EQ(keyed[0].Values.mid(0, 2), (QStringList{"3", "37"}));
        EXPECT_TRUE(keyed.back().Message.contains("invalid input syntax for type integer"))
            << keyed.back().Message.toStdString();
    }
}

// Through the converter a COPY takes the columns that need no conversion as the source's
// own text and converts the others; the table and the errors are those of multi-row inserts.
TEST(DBWriters, CopyTakesSourceTextBesideConvertedValues) {
    // Typed target, text source. n needs a number conversion ('1,234.50' becomes 1234.5), and t
    // carries the null marker. id, w and v can go into COPY as the source's own text.
    const char* ddl =
        "create table typed (id int primary key, n float8, t text, w text, v int check (v <> 37)); "
        "create table texts (id int, n text, t text, w text, v int); "
        "insert into texts values (1, '1,234.50', 'none', E'tab\\there\\nline \\\\ \\u00fc', 1), "
        "(2, 'N/A', 'kept', '', 37), (3, '(7)', null, null, 3), "
        "(4, '-0.5', 'NONE', E'\\\\N', null)";
    std::map<std::string, std::string> tables;
    for (const char* mode : {"copy", "values_array"}) {
        SCOPED_TRACE(mode);
        TWriteFixture f(ddl);
        f.Describe("texts", "typed", QStringLiteral("Append"));
        f.TargetStruct.NullMarkers.SetValue("t", "none");
        TModeWriter writer{QString::fromLatin1(mode)};
        f.Attach(writer);
        if (std::string(mode) == "copy") {
            writer.BeforeWork();
            std::string taken;
            // One flag per target column: id, n, t, w, v.
            for (int c = 0; c < 5; ++c)
                taken += writer.TakesRawValue(c) ? '1' : '0';
            // Raw are id, w and v; n and t are converted.
            EXPECT_EQ(taken, "10011");
            writer.AfterWork();
        }
        const TConvertStatus status = f.Copy(writer);
        // Only record 2, with v 37, is refused, and the other three are written.
        EXPECT_EQ(status.ErrorCount, 1);
        EXPECT_EQ(status.Written, 3);
        EXPECT_TRUE(f.Errors.contains("violates check constraint")) << f.Errors.toStdString();
        // The length of w shows the 17 characters of row 1 (tab, line break, backslash, ü) arrived
        // whole. It also shows row 4's "\N" arrived as two characters, not as COPY's null.
        tables[mode] = Rows(f.Db, "select id, n, coalesce(t, 'NULL:'), w || '|' || length(w), v "
                                  "from typed order by id");
    }
    EXPECT_EQ(tables["copy"], tables["values_array"]);
    // The expected table for both roads: row 3 has no w, so the concatenation is NULL, and row 4
    // has v NULL.
    EXPECT_EQ(tables["copy"],
              "1,1234.5,NULL:,tab\there\nline \\ \u00fc|17,1|3,7,NULL:,NULL,3|4,-0.5,NULL:,\\N|2,NULL");
}

// A copy that fails from its first record stops at the error limit after as many
// records through COPY as through multi-row inserts, not after a whole chunk.
TEST(DBWriters, CopyThatFailsFromTheStartStopsAtTheErrorLimit) {
    // Every one of the 5000 source rows has a negative v and fails the check v > 0. With the same
    // limit argument, COPY must stop at 100 errors as multi-row inserts do, with nothing written
    // and a stop reason given.
    for (const char* mode : {"copy", "values_array"}) {
        SCOPED_TRACE(mode);
        TWriteFixture f("create table n (id int primary key, v int check (v > 0)); "
                        "create table n_src (like n); "
                        "insert into n_src select i, -i from generate_series(1, 5000) i");
        f.Describe("n_src", "n", QStringLiteral("Append"));
        TModeWriter writer{QString::fromLatin1(mode)};
        f.Attach(writer);
        const TConvertStatus status = f.Copy(writer, 10);
        EXPECT_EQ(status.ErrorCount, 100);
        EXPECT_EQ(status.Written, 0);
        EXPECT_FALSE(status.StopReason.isEmpty());
        EXPECT_EQ(f.Db.Scalar("select count(*) from n"), "0");
    }
}

// In chunks of hundreds of records a refused one is found by copying halves again; the
// result is still that of multi-row inserts. Chunks grow sixteenfold while none was
// refused, and only twofold after.
TEST(DBWriters, RefusedRecordsInLargeChunksAreFoundByHalving) {
    // 3000 records: record 250 carries v 37 and record 2300 carries key 2299, a duplicate. Every
    // seventh record has a null w, and the others have a tab inside w.
    QList<QStringList> records;
    for (int id = 1; id <= 3000; ++id)
        records << QStringList{QString::number(id == 2300 ? 2299 : id),
                               QString::number(id == 250 ? 37 : id + 1000),
                               id % 7 == 0 ? QString() : QStringLiteral("w\t") + QString::number(id)};
    std::map<std::string, TCopyRun> runs;
    std::map<std::string, std::string> tables;
    for (const char* road : {"copy", "values_array"}) {
        SCOPED_TRACE(road);
        TWriteFixture f("create table n (id int primary key, v int check (v <> 37), w text); "
                        "create table n_src (like n); "
                        "create table batches (at serial, n int); "
                        "create function count_batch() returns trigger language plpgsql as "
                        "$$ begin insert into batches (n) select count(*) from added; return null; "
                        "end $$; create trigger batch after insert on n referencing new table "
                        "as added for each statement execute function count_batch()");
        f.Describe("n_src", "n", QStringLiteral("Append"));
        const std::unique_ptr<TDBWriteExecutor> executor = NewRoad(road);
        // The refused chunks are read back from the temporary file.
        if (auto* copy = dynamic_cast<TCopyExecutor*>(executor.get()))
            copy->SetChunkMemoryBytes(4096);
        // 16 KB chunks hold hundreds of these records, so finding a refused one takes halving.
        runs[road] = WriteThrough(f, *executor, records, 16 * 1024);
        tables[road] = Rows(f.Db, "select id, v, coalesce(w, 'NULL:') from n order by id");
        EXPECT_EQ(f.Db.Scalar("select count(*) from n"), "2998");
        // Statements of more than one row, in order: chunk 1 (100 rows); chunk 2,
        // ended by its 16 KB, refused and copied again in halves down to the rows
        // around id 250, which took statements; then chunks of 100, 200 and 400, and
        // one of 800 refused and halved around id 2300; then the last rows.
        if (std::string(road) == "copy") {
            // The listed statements add 2835 rows. The other 163 of the 2998 came in statements of
            // a single row.
            EXPECT_EQ(f.Db.Scalar("select string_agg(n::text, ',' order by at) from batches "
                                  "where n > 1"),
                      "100,130,66,261,523,100,200,400,400,100,200,100,200,55");
        }
    }
    EXPECT_EQ(tables["copy"], tables["values_array"]);
    // Only the two chunks holding a refused record are replayed.
    EXPECT_EQ(runs["copy"].ReplayedChunks, 2);
    const std::vector<TRejectedRow>& copy = runs["copy"].Rejected;
    ASSERT_NO_FATAL_FAILURE(ExpectSameRejectedRows(copy, runs["values_array"].Rejected, 2));
    EXPECT_EQ(copy[0].Values, (QStringList{"250", "37", "w\t250"}));
    EXPECT_EQ(copy[1].Values, (QStringList{"2299", "3300", "w\t2300"}));
}

// Built-in types only, a table with dropped columns, and 1,206 rows: the values travel
// in binary form, read through the source's COPY.
TEST(DBWriters, BuiltInTypesTravelInBinaryForm) {
    // Drops the enum, domain, money and xml columns, which the next test keeps in text. Copying
    // the six rows 200 times with ids shifted by 10 * k gives 6 + 1200 = 1206 rows. Row 3 shifted
    // by k = 100 has id 1003, which the new check on dst refuses.
    const std::string rows = R"sql(
alter table src drop column en, drop column dm, drop column mon, drop column x;
alter table dst drop column en, drop column dm, drop column mon, drop column x;
insert into src select (jsonb_populate_record(null::src,
  to_jsonb(s) || jsonb_build_object('id', s.id + 10 * k))).* from src s, generate_series(1, 200) k;
alter table dst add constraint not_1003 check (id <> 1003);
)sql";
    struct TRoad {
        const char* Mode;
        const char* LoadType;
        const char* WriteRoad;
    };
    // Each road with the load type it runs under and the road text the status must report; only
    // the COPY roads mention binary form.
    const TRoad roads[] = {
        {"copy", "Append", "COPY, values in binary form"},
        {"keyed_copy", "Upsert",
         "COPY into a temporary table, then UPDATE and INSERT, values in binary form"},
        {"values_array", "Append", "multi-row inserts"},
    };
    std::map<std::string, QString> rejected;
    for (const TRoad& road : roads) {
        SCOPED_TRACE(road.Mode);
        // Concatenated as std::string, so the extra statements follow the AllTypes schema and
        // rows.
        TWriteFixture f(AllTypes + rows);
        f.Describe("src", "dst", QString::fromLatin1(road.LoadType));
        TModeWriter writer{QString::fromLatin1(road.Mode)};
        f.Attach(writer);
        const TConvertStatus status = f.Copy(writer, 10);
        // The rejected-row file is read after each road, so each road's file is checked on its
        // own.
        rejected[road.Mode] = ReadWholeFile(DocumentsFolder() + QStringLiteral("/src_bad.csv"));
        EXPECT_EQ(status.ErrorCount, 1);
        // 1206 rows less the refused id 1003.
        EXPECT_EQ(status.Written, 1205);
        EXPECT_EQ(status.WriteRoad, road.WriteRoad);
        // Differences names only the refused id, so every other value arrived unchanged, binary or
        // not.
        EXPECT_EQ(f.Differences("src", "dst"), "1003");
    }
    // The refused record is told in text, as the statement road tells it.
    EXPECT_TRUE(rejected["copy"].startsWith(QStringLiteral("\"1003\",")))
        << rejected["copy"].toStdString();
    // All three roads write the same rejected-row file, in text even where the values went in
    // binary.
    EXPECT_EQ(rejected["copy"], rejected["values_array"]);
    EXPECT_EQ(rejected["keyed_copy"], rejected["values_array"]);
}

// Some binary forms do not mean the same in another database (an object's id, money,
// xml), and some types have none: such columns keep the copy in text.
TEST(DBWriters, ObjectIdsAndTypesWithoutBinaryFormStayText) {
    // Each case is a column type and an SQL expression for its value. regclass and regtype hold
    // object ids, aclitem has no portable binary form, and money and xml are the others the test
    // keeps in text.
    struct TCase {
        const char* Type;
        const char* Value;
    };
    const TCase cases[] = {
        {"regclass", "'pg_class'::regclass"},
        {"regtype[]", "array['int4'::regtype]"},
        {"aclitem[]", "array[makeaclitem(10, 10, 'SELECT', false)]"},
        {"money", "12.34"},
        {"xml", "'<a>\u00fc</a>'"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Type);
        // 1000 rows of the same value per type, so the copy runs long enough for COPY to choose
        // its form.
        TWriteFixture f("create table src (id int primary key, v " + std::string(c.Type) +
                        "); create table dst (like src); insert into src select i, " + c.Value +
                        " from generate_series(1, 1000) i");
        f.Describe("src", "dst", QStringLiteral("Append"));
        TModeWriter writer{QStringLiteral("copy")};
        f.Attach(writer);
        const TConvertStatus status = f.Copy(writer);
        EXPECT_EQ(status.ErrorCount, 0) << status.LastError.toStdString();
        // The road must be plain COPY, without the binary-form suffix.
        EXPECT_EQ(status.WriteRoad, "COPY");
        EXPECT_EQ(f.Differences("src", "dst"), "");
    }
}
