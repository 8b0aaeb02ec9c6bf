/*
 * Tests that the destination-table creator proposes a table to the create-table dialog. For a
 * table source it passes the source table's columns, types and keys; for a query source it passes
 * a list of fields. SetUp swaps the dialog out through TCreateTableCommand's maker hook for a
 * recording command, and TearDown clears the hook again. The recording command stores in the
 * fixture's TShown which kind of proposal it was shown and what it held. It then reports the table
 * name from that proposal as the created table.
 */
#include "app/UException.h"
#include "db/UCreateTableCommand.h"
#include "db/UTableCreateHelper.h"
#include "db/UTableCreator.h"
#include "db/UTableInfo.h"
#include "session/UDestTableCreator.h"
#include "session/UQuerySourceOptions.h"
#include "session/UTableSourceOptions.h"

#include "support/UQtPrint.h"
#include "support/USessionDatabases.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the dialog: keeps what it was shown and "creates" the table it names.
struct TShown {
    QString Kind;
    TTableInfo Info;
    TNameValueList Fields;
    QString TableName;
    bool HadCreator = false;
};

class TRecordingCommand : public TCreateTableCommand {
public:
    explicit TRecordingCommand(TShown& shown) : FShown(shown) {}
    bool ShowForTableInfo(TTableInfo& info) override {
        // The table path carries names and types inside Info, so Fields is left empty. HadCreator
        // records whether a creator was attached before the dialog was shown.
        FShown = {QStringLiteral("table"), info, {}, info.TableName, Creator() != nullptr};
        return true;
    }
    bool ShowForFields() override {
        // Helper() is dereferenced without a check, so this path relies on the caller having set a
        // helper first.
        FShown = {QStringLiteral("fields"), {}, Helper()->FieldTypes, Helper()->TableName,
                  Creator() != nullptr};
        return true;
    }
    // Returns whatever name the last Show call stored, so a creator asking the command afterwards
    // gets the proposed name back.
    QString GetCreatedTableName() const override { return FShown.TableName; }

private:
    TShown& FShown;
};

class DestTableCreator : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda captures this, so every command made during a test records into this
        // fixture's FShown.
        TCreateTableCommand::SetMaker([this] { return std::make_unique<TRecordingCommand>(FShown); });
        FDbs.SourceDb.Exec("create table orders (id serial primary key, code varchar(9) unique)");
    }
    // An empty maker stops later tests from getting a command that refers to this fixture's FShown
    // after the fixture is gone.
    void TearDown() override { TCreateTableCommand::SetMaker({}); }

    TSessionDatabases FDbs;
    TShown FShown;
};

} // namespace

TEST_F(DestTableCreator, ProposesTheSourceTableMappedToTheTarget) {
    TTableSourceOptions source;
    source.SetSchema("public");
    source.SetTable("orders");
    source.ProposedDestName = "orders_copy";
    TDestTableCreator creator(FDbs.Target);
    creator.SetSourceOptions(&source);
    ASSERT_TRUE(creator.Execute());
    EXPECT_EQ(FShown.Kind, "table");
    EXPECT_TRUE(FShown.HadCreator);
    EXPECT_EQ(FShown.Info.Schema, "public");
    EXPECT_EQ(FShown.Info.TableName, "orders_copy");
    EXPECT_EQ(FShown.Info.FieldNames, (QStringList{"id", "code"}));
    // The serial column keeps its declared type rather than its storage type, and varchar(9) comes
    // back in its spelled-out catalogue form.
    EXPECT_EQ(FShown.Info.FieldTypes.Value("id"), "serial");
    EXPECT_EQ(FShown.Info.FieldTypes.Value("code"), "character varying(9)");
    EXPECT_EQ(FShown.Info.PrimaryKeys.Value("id"), "-1");
    EXPECT_EQ(creator.GetCreatedTableName(), "orders_copy");
}

TEST_F(DestTableCreator, ProposesAQuerysColumnsByTheirKinds) {
    TQuerySourceOptions source;
    source.SetSql("select 1::int as n, 'x'::varchar(3) as s, now() as t");
    source.ProposedDestName = "from_query";
    TDestTableCreator creator(FDbs.Target);
    creator.SetSourceOptions(&source);
    ASSERT_TRUE(creator.Execute());
    EXPECT_EQ(FShown.Kind, "fields");
    EXPECT_EQ(FShown.TableName, "from_query");
    EXPECT_EQ(FShown.Fields.Count(), 3);
    EXPECT_EQ(FShown.Fields.Value("n"), "integer");
    // The query's varchar(3) is proposed as varchar(255), so the query path does not carry the
    // length over; t is counted but its type is not checked.
    EXPECT_EQ(FShown.Fields.Value("s"), "varchar(255)");

    // With no source set, the creator still opens the fields dialog, with an empty list, and
    // reports no table name.
    TNewTableCreator blank;
    ASSERT_TRUE(blank.Execute(FDbs.Target));
    EXPECT_EQ(FShown.Kind, "fields");
    EXPECT_EQ(FShown.Fields.Count(), 0);
    EXPECT_EQ(blank.CreatedTableName(), "");
}

TEST(DestTableCreatorWithoutWindow, SaysThereIsNoDialog) {
    // This test has no fixture, so it clears the maker itself; New() must then throw the message
    // checked below.
    TCreateTableCommand::SetMaker({});
    try {
        TCreateTableCommand::New();
        FAIL() << "no error";
    } catch (const TException& e) {
        EXPECT_EQ(e.Message(), "Tables are designed in the window; a command-line run has no "
                               "create-table dialog.");
    }
}
