#include "support/UQtPrint.h"
#include "support/URowferryRun.h"
#include "support/USessionDatabases.h"
#include "support/USessionTestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using TRows = std::vector<TTestRow>;

std::optional<std::string> V(const char* text) {
    return std::string(text);
}

// Session files whose runs must not lose, misdirect or misreport rows, run by the
// program itself and logged on from their own sections.
class SessionFaults : public ::testing::Test {
protected:
    QString Session(const QString& name, const QString& load) const {
        return WriteSessionFile(FDir, name,
                                "[Load]\n" + load + LogonSection("SourceDB", FSource) +
                                    LogonSection("TargetDB", FTarget));
    }
    TRowferryRun Run(const QStringList& arguments) const {
        return RunRowferry(arguments, FDir.filePath("run.log"));
    }
    TRowferryRun RunSession(const QString& load) const {
        return Run({"session=" + Session("run.uld", load)});
    }

    TTestDatabase FSource;
    TTestDatabase FTarget;
    QTemporaryDir FDir;
};

} // namespace

TEST_F(SessionFaults, SqlFileNamingAFolderIsRefusedAndTheFolderStays) {
    FSource.Exec("create table src (id int); insert into src values (1)");
    FTarget.Exec("create table dst (id int)");
    ASSERT_TRUE(QDir(FDir.path()).mkpath("out.sql/kept"));
    const TRowferryRun run = RunSession("SourceTable=src\nDestTable=dst\nLoadType=0\n"
                                        "SaveToSqlFile=" +
                                        FDir.filePath("out.sql") + "\n");
    EXPECT_EQ(run.ExitCode, 1) << run.Text();
    EXPECT_TRUE(run.Mentions("out.sql\" is a folder")) << run.Text();
    EXPECT_TRUE(QFileInfo(FDir.filePath("out.sql/kept")).isDir());
    EXPECT_FALSE(QFileInfo::exists(FDir.filePath("out.sql.bak")));
}

TEST_F(SessionFaults, UpdateKeyTheSourceDoesNotFeedIsRefusedBeforeTheTargetIsTouched) {
    FSource.Exec("create table src (id int, name text); insert into src values (1, 'new')");
    FTarget.Exec("create table dst (id int primary key, name text, code text);"
                 "insert into dst values (1, 'old', 'c1')");
    const std::string cases[] = {
        "LoadType=2\nUpdateKey=code\n",
        "LoadType=3\nUpdateKey=code\n",
        "LoadType=2\nUpdateKey=code\nDestFields=id;int4;;|name;text;;|code;text;;\n",
        "LoadType=3\nUpdateKey=name\nColumns=1\nSelectedColumnNames=id\n",
        "LoadType=2\nUpdateKey=code\nSaveToSqlFile=" + FDir.filePath("out.sql").toStdString() +
            "\n",
    };
    for (const std::string& load : cases) {
        const TRowferryRun run =
            RunSession("SourceTable=src\nDestTable=dst\n" + QString::fromStdString(load));
        EXPECT_EQ(run.ExitCode, 1) << load << run.Text();
        EXPECT_TRUE(run.Mentions(" is not one of the columns written to \"dst\"")) << load
                                                                                 << run.Text();
        EXPECT_EQ(FTarget.Query("select * from dst"), (TRows{{V("1"), V("old"), V("c1")}}))
            << load;
        EXPECT_FALSE(QFileInfo::exists(FDir.filePath("out.sql"))) << load;
    }
}
