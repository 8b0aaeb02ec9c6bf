// Every example of docs/session-files.md runs as it is written, against tables made
// to fit it; only its logon sections are replaced by the test cluster's.
#include "support/UQtPrint.h"
#include "support/URowferryRun.h"
#include "support/USessionDatabases.h"
#include "support/USessionTestFiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

// One documented example: the title and file name from its heading and the block text with its
// indent removed.
struct TDocExample {
    QString Title;
    QString FileName;
    QString Text;
};

// The "## Example: title (`file`)" sections and their indented blocks.
std::vector<TDocExample> DocExamples() {
    // If the file cannot be opened, the check fails but parsing goes on with empty text, so the
    // test's size assertion then stops the run.
    QFile file(QStringLiteral(ROWFERRY_SOURCE_DIR "/docs/session-files.md"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    static const QRegularExpression heading(QStringLiteral("^## Example: (.*) \\(`([^`]+)`\\)$"));
    std::vector<TDocExample> examples;
    bool inBlock = false;
    // Each matching heading opens an example. Blank lines and lines indented by four spaces are
    // appended to it, and any other "## " heading closes it. Once some text is gathered, the first
    // other non-empty line also closes it.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = heading.match(line);
        if (match.hasMatch()) {
            examples.push_back({match.captured(1), match.captured(2), {}});
            inBlock = true;
        } else if (line.startsWith(QLatin1String("## "))) {
            inBlock = false;
        } else if (inBlock && !examples.back().Text.isEmpty() && !line.isEmpty() &&
                   !line.startsWith(QLatin1String("    "))) {
            inBlock = false; // the prose after the block
        } else if (inBlock && (line.startsWith(QLatin1String("    ")) || line.isEmpty())) {
            // mid(4) of an empty line is empty, so blank lines inside the block survive as bare
            // line breaks.
            examples.back().Text += line.mid(4) + QLatin1Char('\n');
        }
    }
    return examples;
}

// The text without its [SourceDB] and [TargetDB] sections.
QString WithoutLogons(const QString& text) {
    // A line starting with '[' opens a section and decides, for itself and every line up to the
    // next header, whether it is dropped; lines before the first header are kept. For a text of
    // [Load], A=1, [SourceDB], B=2 only [Load] and A=1 remain.
    QStringList kept;
    bool skipping = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            skipping = line == QLatin1String("[SourceDB]") || line == QLatin1String("[TargetDB]");
        if (!skipping)
            kept << line;
    }
    return kept.join(QLatin1Char('\n'));
}

// Tables built for one example, keyed by its file name, with the exit code the run must give and a
// single-value query whose text must equal Answer.
struct TFixture {
    const char* Source;
    const char* Target;
    int ExitCode;
    // Checked against the target after the run: the query and its answer.
    const char* Query;
    const char* Answer;
};

const std::map<QString, TFixture>& Fixtures() {
    // Worked numbers: in orders.uld the ids 101 to 600 make 500 rows, and the 71 multiples of 7
    // among them carry '-' and must arrive as NULL, leaving 429 customers. In big-customers.ulq,
    // ann's orders add to 15.5, row 3 is overwritten and row 9 kept. In all-regions.uls the prior
    // row 99 is gone and row 4 keeps its NULL total. The nightly.ula answer reads archive.orders,
    // which the target setup does not create.
    static const std::map<QString, TFixture> fixtures{
        {"orders.uld",
         {"create schema sales; create table sales.orders (id int, customer text, total numeric, "
          "created text); insert into sales.orders select g, case when g % 7 = 0 then '-' else "
          "'c' || g end, g, to_char(date '2024-01-01' + g, 'DD.MM.YYYY') from "
          "generate_series(1, 700) g",
          "create schema archive; create table archive.orders_2024 (id int, customer text, "
          "created date)",
          0,
          "select count(*) || ' ' || min(id) || ' ' || max(id) || ' ' || count(customer) || ' ' "
          "|| max(created) from archive.orders_2024",
          "500 101 600 429 2025-08-23"}},
        {"big-customers.ulq",
         {"create schema sales; create table sales.customers (id int, name text);"
          "create table sales.orders (id int, customer int, total numeric);"
          "insert into sales.customers values (1, 'ann'), (2, 'bob'), (3, 'cy');"
          "insert into sales.orders values (1, 1, 10), (2, 1, 5.5), (3, 3, 7)",
          "create table big_customers (id int primary key, name text, total numeric);"
          "insert into big_customers values (3, 'old', 0), (9, 'keep', 9)",
          0, "select string_agg(id || ':' || name || ':' || total, ',' order by id) from big_customers",
          "1:ann:15.5,3:cy:7,9:keep:9"}},
        {"nightly.ula",
         {"create schema sales; create table sales.customers (id int primary key, name text, "
          "note text); insert into sales.customers values (1, 'ann', 'x'), (2, 'bob', null);"
          "create table sales.orders (id int primary key, customer int, total numeric(10,2));"
          "insert into sales.orders values (10, 1, 5.50);"
          "create table sales.\"order lines\" (\"order\" int, line int, item text);"
          "insert into sales.\"order lines\" values (10, 1, 'pen'), (10, 2, 'ink')",
          "create schema archive; create table archive.clients (client_id int, full_name text);"
          "create table archive.order_lines (\"order\" int, line int, item text)",
          0,
          "select (select string_agg(client_id || full_name, ',' order by client_id) from "
          "archive.clients) || ' ' || (select string_agg(id || ':' || total, ',') from "
          "archive.orders) || ' ' || (select count(*) from archive.order_lines)",
          "1ann,2bob 10:5.50 2"}},
        {"all-regions.uls",
         {"create schema sales; create table sales.orders_north (id int, total numeric);"
          "create table sales.orders_south (id int, total numeric);"
          "create table sales.orders_west (id int, total numeric);"
          "insert into sales.orders_north values (1, 1); insert into sales.orders_south values "
          "(2, 2), (3, 3); insert into sales.orders_west values (4, null)",
          "create schema archive; create table archive.orders_all (id int, total numeric);"
          "insert into archive.orders_all values (99, 99)",
          0, "select string_agg(id || '=' || coalesce(total::text, 'null'), ',' order by id) from "
             "archive.orders_all",
          "1=1,2=2,3=3,4=null"}},
    };
    return fixtures;
}

// The workspace example's sessions are the other examples; here it shows which files a
// run takes from it, found from the workspace's folder, comments and blank lines skipped.
void RunWorkspaceExample(const TDocExample& example) {
    // The run gets its logons from the command line only and exits 1 because none of the listed
    // session files exists next to the workspace; the test then checks the order and the full
    // paths of the files it tried.
    TTestDatabase db;
    QTemporaryDir dir;
    const QString workspace = WriteSessionFile(dir, example.FileName, example.Text);
    const auto& server = TestServer();
    const TRowferryRun run = RunRowferry(
        {"workspace=" + workspace, "postgres_server=" + server.Host,
         "postgres_port=" + QString::number(server.Port), "postgres_username=" + server.User,
         "postgres_password=" + server.Password, "postgres_database=" + db.Name()},
        dir.filePath("run.log"));
    EXPECT_EQ(run.ExitCode, 1) << run.Text();
    QStringList tried;
    for (const QString& message : run.Messages)
        if (message.startsWith(QLatin1String("[error]\tsession file: ")))
            tried << message;
    QStringList expected;
    // Paths are expected relative to the workspace's folder, the temporary directory, including
    // the subfolder of the third.
    for (const char* name : {"orders.uld", "big-customers.ulq", "archive/nightly.ula"})
        expected << "[error]\tsession file: " + dir.filePath(QString::fromLatin1(name)) +
                        " not exists.";
    EXPECT_EQ(tried, expected) << run.Text();
}

} // namespace

TEST(SessionDocs, EveryExampleRunsAsWritten) {
    const std::vector<TDocExample> examples = DocExamples();
    // Fewer examples than fixtures means the document lost an example or the parser missed one.
    ASSERT_GE(examples.size(), Fixtures().size());
    for (const TDocExample& example : examples) {
        SCOPED_TRACE(example.FileName.toStdString());
        // The .txt workspace example needs no tables of its own, so it is checked apart from the
        // table fixtures.
        if (example.FileName.endsWith(QLatin1String(".txt"))) {
            RunWorkspaceExample(example);
            continue;
        }
        const auto fixture = Fixtures().find(example.FileName);
        ASSERT_NE(fixture, Fixtures().end()) << "no tables made for this example";
        TTestDatabase source;
        TTestDatabase target;
        source.Exec(fixture->second.Source);
        target.Exec(fixture->second.Target);
        QTemporaryDir dir;
        // The documented logons are cut and the test databases' sections appended, so every other
        // line runs as written.
        const QString file = WriteSessionFile(dir, example.FileName,
                                              WithoutLogons(example.Text) +
                                                  LogonSection("SourceDB", source) +
                                                  LogonSection("TargetDB", target));
        const TRowferryRun run = RunRowferry({"session=" + file}, dir.filePath("run.log"));
        EXPECT_EQ(run.ExitCode, fixture->second.ExitCode) << run.Text();
        // Results are compared as text, so numeric scale and date layout are part of the check.
        EXPECT_EQ(target.Scalar(fixture->second.Query), fixture->second.Answer) << run.Text();
    }
}
