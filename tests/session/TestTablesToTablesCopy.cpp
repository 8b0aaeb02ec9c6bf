#include "support/UQtPrint.h"
#include "support/URowferryRun.h"
#include "support/USchemaFixture.h"
#include "support/USessionDatabases.h"
#include "support/USessionTestFiles.h"
#include "support/UVariedTables.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// "Tables To Tables" runs of the program between two PostgreSQL databases.
class TablesToTablesCopy : public ::testing::Test {
protected:
    QString Session(const std::vector<std::string>& tables, const QString& load,
                    const QString& destName = QStringLiteral("To Be Created")) const {
        QStringList chosen;
        QStringList maps;
        for (const std::string& table : tables) {
            chosen << QString::fromStdString(table);
            maps << "-1;" + QString::fromStdString(table) + ";" + destName;
        }
        return WriteSessionFile(FDir, "copy.ula",
                                "[Load]\nSourceSchema=public\nSelectedItems=" + chosen.join(',') +
                                    "\nDestSchema=public\nLoadType=" + load + "\nTableMaps=" +
                                    maps.join('|') + "\n" + LogonSection("SourceDB", FSource) +
                                    LogonSection("TargetDB", FTarget));
    }
    TRowferryRun Run(const QString& session) const {
        return RunRowferry({"session=" + session}, FDir.filePath("run.log"));
    }
    void ExpectRowsAlike(const std::vector<std::string>& tables) const {
        for (const std::string& table : tables)
            EXPECT_EQ(TableRows(FTarget, table), TableRows(FSource, table)) << table;
    }

    TTestDatabase FSource;
    TTestDatabase FTarget;
    QTemporaryDir FDir;
};

std::vector<std::string> WithoutForeignKeys(std::vector<std::string> lines) {
    std::erase_if(lines, [](const std::string& line) {
        return line.find("|f|FOREIGN KEY") != std::string::npos;
    });
    return lines;
}

} // namespace

TEST_F(TablesToTablesCopy, CreatedTablesCarryTheSourcesDefinitions) {
    FSource.Exec(SchemaFixtureSql());
    const std::vector<std::string> tables = SchemaFixtureTables();
    const TRowferryRun run = Run(Session(tables, "Replace"));
    EXPECT_EQ(run.ExitCode, 0) << run.Text();
    EXPECT_EQ(WithoutForeignKeys(DescribeSchema(FTarget)),
              WithoutForeignKeys(DescribeSchema(FSource)));
    ExpectRowsAlike(tables);
    // The shared sequence goes on after where the source's stands.
    EXPECT_EQ(FTarget.Scalar("select nextval('shared_seq')"), "105");
    // What the source refuses, the target refuses.
    const char* refused[] = {
        "insert into products (sku, title) values ('s1', 'Other')",
        "insert into products (sku, code) values ('s9', 'c')",
        "insert into customers (email, name) values ('A@x', 'Al')",
        "insert into customers (email, name) values ('nobody', 'No')",
        "insert into customers (email, name) values ('d@x', '')",
        "insert into bookings values (2, '[2024-01-01 12:00,2024-01-03)', false)",
        "insert into products (sku, price) values ('s8', -1)",
        "insert into payments values (1, '2023-05-01', 100, 1)",
        "insert into payments values (3, '2026-01-01', 100, 1)",
    };
    for (const char* sql : refused)
        EXPECT_ANY_THROW(FTarget.Exec(sql)) << sql;
    // A duplicate among inactive rows is allowed; the generated column follows its row.
    FTarget.Exec("insert into customers (email, name, active) values ('c@x', 'Cy2', false)");
    EXPECT_EQ(FTarget.Scalar("select name_len from customers where name = 'Cy2'"), "3");
}
