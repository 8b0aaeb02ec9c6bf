// Reads a table of many rows through the database reader and prints the time
// (opening, which counts the rows, apart) and the peak resident memory, which
// stays bounded whatever the table's size.
//   read_memory [rows] [fetch rows] [table]
// Without a table it makes one of rows rows and drops it afterwards; with one it
// reads that table as it is. The server comes from PGHOST, PGPORT, PGUSER,
// PGPASSWORD, PGDATABASE.
#include "app/UException.h"
#include "engine/UUniDBReader.h"
#include "platform/UPgConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {

long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qint64 rows = args.size() > 1 ? args[1].toLongLong() : 1000000;
    const int fetchRows = args.size() > 2 ? args[2].toInt() : 10000;
    const QString table = args.size() > 3 ? args[3] : QString();
    try {
        TPgConnectParams params;
        params.Port = 0; // libpq's environment decides
        TPgConnection connection(params);
        connection.Open();
        if (table.isEmpty()) {
            connection.Exec(QStringLiteral("drop table if exists rowferry_read_memory"));
            connection.Exec(QStringLiteral("create unlogged table rowferry_read_memory as "
                                           "select g as id, md5(g::text) as label, now() as at "
                                           "from generate_series(1, %1) g")
                                .arg(rows));
        }
        const long before = PeakRssKb();

        TUniDBReader reader;
        reader.SetConnection(&connection);
        reader.SetFetchRows(fetchRows);
        reader.SetSourceKind(QStringLiteral("Table"));
        reader.SetSql(QStringLiteral("select * from ") +
                      (table.isEmpty() ? QStringLiteral("rowferry_read_memory")
                                       : connection.EscapeIdentifier(table)));
        QElapsedTimer timer;
        timer.start();
        reader.Open();
        const qint64 openMs = timer.elapsed();
        const int count = reader.RecordCount();
        qint64 read = 0, characters = 0;
        while (reader.HasNext()) {
            for (int column = 0; column < reader.ColumnCount(); ++column)
                characters += reader.FilteredValue(column).size();
            ++read;
            reader.Next();
        }
        reader.Close();
        const qint64 ms = timer.elapsed();
        if (table.isEmpty())
            connection.Exec(QStringLiteral("drop table rowferry_read_memory"));

        const qint64 expected = table.isEmpty() ? rows : count;
        std::printf("rows read: %lld of %lld (count %d), fetch rows %d, %lld characters\n", read,
                    expected, count, reader.GetFetchRows(), characters);
        std::printf("time: %lld ms (opening and counting: %lld ms)\n", ms, openMs);
        std::printf("peak RSS: %ld kB (before reading: %ld kB)\n", PeakRssKb(), before);
        return read == expected ? 0 : 1;
    } catch (const TException& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
        return 1;
    }
}
