/*
 * Checks the PostgreSQL dialect helper's quoting, string escaping, upsert statement and fixed
 * answers, most of them against a real server through TTestDatabase. Quoted names and escaped
 * literals are built into statements that are actually run. The catalog, the stored rows or the
 * returned value is then compared with the input, so the checks go beyond the shape of the
 * strings. A small dialect class that claims a date function without naming one checks the base
 * class's fallback behaviour.
 */
#include "app/UException.h"
#include "db/postgres/UPostgresDBHelper.h"
#include "support/UPgTestConnection.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

// A dialect that claims a string-to-date function but names none.
class TClaimingDateHelper : public TDBHelper {
public:
    // Returns an empty statement; only this class's date and quoting answers are used.
    QString GetUpsertSql(const QString&, const QString&, const QStringList&, const QStringList&,
                         const QString&) const override {
        return {};
    }
    // Claims a date function but does not override GetStringToDateFunction, so the base version
    // raises.
    bool HasStringToDateFunction() const override { return true; }
};

namespace {
// toStdString gives UTF-8, used for failure output and for SQL sent through TTestDatabase.
std::string Utf8(const QString& text) {
    return text.toStdString();
}

// Names PostgreSQL accepts only when quoted, plus two that need no quoting.
const QString AwkwardNames[] = {
    QStringLiteral("orders"), QStringLiteral("Orders"), QStringLiteral("my table"),
    QStringLiteral("select"), QStringLiteral("a\"b"),   QStringLiteral("\"pre-quoted\""),
    QStringLiteral("it's"),   QStringLiteral("Größe"),  QStringLiteral("ÜBER \"x\" 'y'"),
    QStringLiteral("1st"),
};

TEST(TestDBHelper, PostgresQuoteNameDoublesInnerQuotes) {
    TPostgresDBHelper helper;
    const struct {
        QString Name;
        QString Quoted;
    } cases[] = {
        {QStringLiteral("orders"), QStringLiteral("\"orders\"")},
        {QStringLiteral("Orders"), QStringLiteral("\"Orders\"")},
        {QStringLiteral("my table"), QStringLiteral("\"my table\"")},
        {QStringLiteral("a\"b"), QStringLiteral("\"a\"\"b\"")},
        {QStringLiteral("\"x\""), QStringLiteral("\"\"\"x\"\"\"")},
        {QStringLiteral("it's"), QStringLiteral("\"it's\"")},
        {QStringLiteral("Größe"), QStringLiteral("\"Größe\"")},
    };
    // Every inner double quote is doubled and the whole name is wrapped in quotes, even when it
    // already starts and ends with quotes.
    for (const auto& c : cases)
        EXPECT_EQ(helper.QuoteName(c.Name), c.Quoted) << Utf8(c.Name);

    // Schema and table are trimmed before quoting, and a schema that trims to nothing is left out
    // along with its dot.
    EXPECT_EQ(helper.GetFullTableName(QStringLiteral(" public "), QStringLiteral(" Orders ")),
              QStringLiteral("\"public\".\"Orders\""));
    EXPECT_EQ(helper.GetFullTableName(QStringLiteral("  "), QStringLiteral("t")),
              QStringLiteral("\"t\""));
    // Quoted names are joined by a comma with no space.
    EXPECT_EQ(helper.JoinQuotedNames({QStringLiteral("a"), QStringLiteral("B c")}),
              QStringLiteral("\"a\",\"B c\""));
}

// What the helper writes addresses exactly the object of that name on a real server.
TEST(TestDBHelper, QuotedNamesAddressAwkwardObjects) {
    TPostgresDBHelper helper;
    TTestDatabase db;
    const QString schema = QStringLiteral("Sch\"ema 'ü' select");
    // The schema name itself needs quoting, so the tables below are found only if the schema part
    // of each full name is quoted correctly too.
    db.Exec(Utf8(QLatin1String("create schema ") + helper.QuoteName(schema)));
    std::set<std::tuple<std::string, std::string, std::string>> expected;
    for (const QString& name : AwkwardNames) {
        // Each table gets one column named like the table, so every expected row repeats the name.
        db.Exec(Utf8(QLatin1String("create table ") + helper.GetFullTableName(schema, name) +
                     QLatin1String(" (") + helper.QuoteName(name) + QLatin1String(" int)")));
        expected.emplace(Utf8(schema), Utf8(name), Utf8(name));
    }
    std::set<std::tuple<std::string, std::string, std::string>> actual;
    // System schemas and public are excluded, leaving only the awkward schema's tables. This holds
    // only while the test database has no user tables in other schemas.
    for (const TTestRow& row :
         db.Query("select n.nspname, c.relname, a.attname from pg_class c"
                  " join pg_namespace n on n.oid = c.relnamespace"
                  " join pg_attribute a on a.attrelid = c.oid and a.attnum > 0"
                  " where c.relkind = 'r' and n.nspname not in"
                  " ('pg_catalog', 'information_schema', 'public', 'pg_toast')"))
        actual.emplace(*row[0], *row[1], *row[2]);
    EXPECT_EQ(actual, expected);
}

// Literals read back unchanged even where the server's default would take
// backslashes as escapes.
TEST(TestDBHelper, EscapedStringsReadBackUnchanged) {
    TPostgresDBHelper helper;
    EXPECT_EQ(helper.EscapeString(QStringLiteral("O'Brien")), QStringLiteral("O''Brien"));
    TTestDatabase db;
    // The setting applies only to sessions opened after it, so a new connection is opened below
    // instead of reusing db.
    db.Exec(Utf8(QLatin1String("alter database ") + helper.QuoteName(db.Name()) +
                 QLatin1String(" set standard_conforming_strings = off")));
    std::unique_ptr<TPgConnection> connection = OpenTestConnection(db);
    for (const QString& text :
         {QStringLiteral("O'Brien"), QStringLiteral("''"), QStringLiteral("back\\slash\\'"),
          QStringLiteral("\\' or 1=1 --"), QStringLiteral("Größe \"q\""), QStringLiteral("")}) {
        // The literal is plain single-quoted with no E prefix, so the escaped text alone must
        // survive the server's backslash handling.
        QString literal = QLatin1Char('\'') + helper.EscapeString(text) + QLatin1Char('\'');
        TPgResult result = connection->Exec(QLatin1String("select ") + literal);
        EXPECT_EQ(result.Value(0, 0), text) << Utf8(literal);
    }
}

TEST(TestDBHelper, UpsertStatementText) {
    TPostgresDBHelper helper;
    const QStringList fields{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("price")};
    const QStringList placeholders{QStringLiteral(":p_id_0"), QStringLiteral(":p_name_0"),
                                   QStringLiteral(":p_price_0")};
    // The key field is left out of SET and used in WHERE. The insert lists every field and uses
    // overriding system value so that an identity key can be given. The insert runs only when the
    // update returned no row.
    EXPECT_EQ(helper.GetUpsertSql(QStringLiteral("public"), QStringLiteral("t"), placeholders,
                                  fields, QStringLiteral("id")),
              QStringLiteral("WITH upsert AS (UPDATE \"public\".\"t\" SET "
                             "\"name\"=:p_name_0,\"price\"=:p_price_0 WHERE \"id\"=:p_id_0 "
                             "RETURNING *)\r\nINSERT INTO \"public\".\"t\" "
                             "(\"id\",\"name\",\"price\") overriding system value SELECT :p_id_0,:p_name_0,:p_price_0 "
                             "WHERE NOT EXISTS (SELECT * FROM upsert)"));
    // An empty schema gives a bare table name, and with price as the key, id moves into the SET
    // list.
    QString byPrice =
        helper.GetUpsertSql({}, QStringLiteral("t"), placeholders, fields, QStringLiteral("price"));
    EXPECT_TRUE(byPrice.startsWith(
        QStringLiteral("WITH upsert AS (UPDATE \"t\" SET \"id\"=:p_id_0,\"name\"=:p_name_0 WHERE "
                       "\"price\"=:p_price_0 RETURNING *)")))
        << Utf8(byPrice);

    // A key field that is not in the field list raises.
    EXPECT_THROW(helper.GetUpsertSql({}, QStringLiteral("t"), placeholders, fields,
                                     QStringLiteral("missing")),
                 TException);
    // Two placeholders for three fields raise.
    EXPECT_THROW(helper.GetUpsertSql({}, QStringLiteral("t"), placeholders.mid(1), fields,
                                     QStringLiteral("id")),
                 TException);
}

// The upsert inserts a missing key and updates a present one, on awkward names.
TEST(TestDBHelper, UpsertInsertsThenUpdates) {
    TPostgresDBHelper helper;
    TTestDatabase db;
    const QString table = QStringLiteral("Up \"sert\"");
    const QStringList fields{QStringLiteral("Key"), QStringLiteral("the value")};
    db.Exec(Utf8(QLatin1String("create table ") + helper.GetFullTableName({}, table) + " (" +
                 helper.QuoteName(fields[0]) + " int primary key, " + helper.QuoteName(fields[1]) +
                 " text)"));
    for (const char* value : {"'first'", "'second'"}) {
        // The placeholders are literal values here, so the statement runs without binding. The
        // first pass inserts key 7 and the second updates it. The table was created without a
        // schema, and the upsert names public.
        QString sql =
            helper.GetUpsertSql(QStringLiteral("public"), table,
                                {QStringLiteral("7"), QString::fromUtf8(value)}, fields, fields[0]);
        db.Exec(Utf8(sql));
    }
    auto rows =
        db.Query(Utf8(QLatin1String("select * from ") + helper.GetFullTableName({}, table)));
    // A single row shows that the second pass updated instead of inserting.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(*rows[0][0], "7");
    EXPECT_EQ(*rows[0][1], "second");
}

TEST(TestDBHelper, DialectAnswers) {
    TPostgresDBHelper pg;
    EXPECT_EQ(pg.LimitSql(QStringLiteral("select * from t"), 100),
              QStringLiteral("select * from t limit 100"));
    EXPECT_EQ(pg.GetStringToDateFunction(TFieldType::ftDate), QStringLiteral("to_timestamp"));
    EXPECT_FALSE(pg.UseTransactions());
    // The placeholder is the parameter name with a leading colon, whatever the field type.
    EXPECT_EQ(pg.GetParamPlaceholder(QStringLiteral("p_a_0"), TFieldType::ftString),
              QStringLiteral(":p_a_0"));

    TClaimingDateHelper claiming;
    // The base QuoteName returns names unchanged.
    EXPECT_EQ(claiming.QuoteName(QStringLiteral("A b")), QStringLiteral("A b"));
    try {
        claiming.GetStringToDateFunction(TFieldType::ftDate);
        ADD_FAILURE() << "no failure";
    } catch (const TException& e) {
        // The message names the concrete class.
        EXPECT_EQ(
            e.Message(),
            QStringLiteral("Class: TClaimingDateHelper Should implement GetStringToDateFunction"));
    }
}
} // namespace
