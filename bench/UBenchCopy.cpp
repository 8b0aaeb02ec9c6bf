// rowferry_benchcopy SOCKET_OR_HOST PORT USER SOURCE_DB TARGET_DB TABLE...
// Replaces each target table's rows with the source table's rows: the database
// reader streams the source, COPY FROM STDIN writes the target, both connections
// stay open across the tables. The password, when one is needed, comes from
// ROWFERRY_BENCH_PASSWORD.
#include "app/UClassInit.h"
#include "app/UException.h"
#include "engine/UUniDBReader.h"
#include "platform/UPgConnection.h"
#include "platform/UPgCopyPump.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {

// Builds the logon for one database. Host or socket, port and user come from the same arguments
// for both connections, so only the database differs. The password is read from the environment
// each time and is empty when the variable is unset.
TPgConnectParams Params(const QStringList& args, const QString& database) {
    TPgConnectParams params;
    params.Host = args[1];
    params.Port = args[2].toInt();
    params.User = args[3];
    params.Password = qEnvironmentVariable("ROWFERRY_BENCH_PASSWORD");
    params.Database = database;
    return params;
}

// Copies one table and answers the row count that the COPY pump's End reports. The reader pulls
// the source in batches of fetchRows rows. The COPY column list follows the reader's field names,
// so source columns reach the target columns of the same name, whatever their order there.
qint64 CopyTable(TPgConnection& source, TPgConnection& target, const QString& table,
                 int fetchRows) {
    const QString name = target.EscapeIdentifier(table);
    TUniDBReader reader;
    reader.SetConnection(&source);
    reader.SetFetchRows(fetchRows);
    reader.SetSourceKind(QStringLiteral("Table"));
    reader.SetTableName(table);
    reader.SetSql(QStringLiteral("select * from ") + source.EscapeIdentifier(table));
    reader.Open();

    QStringList columns;
    for (const QString& field : reader.FieldNames())
        columns.append(target.EscapeIdentifier(field));
    // The transaction is opened before the truncate and committed only after the copy has ended,
    // so the truncate and the new rows are committed together.
    TPgTransaction transaction(target);
    target.Exec(QStringLiteral("truncate table ") + name);
    qint64 rows = 0;
    {
        // The pump sits in its own block so that it is destroyed before Commit runs.
        TPgCopyPump copy(target, QStringLiteral("copy %1 (%2) from stdin")
                                     .arg(name, columns.join(QLatin1Char(','))));
        TPgParams values;
        const int count = reader.ColumnCount();
        while (reader.HasNext()) {
            values.Clear();
            for (int column = 0; column < count; ++column) {
                const QString value = reader.FilteredValue(column);
                // A null string from the reader is sent as a COPY null, not as empty text, so NULL
                // and '' stay distinct in the target.
                if (value.isNull())
                    values.AddNull();
                else
                    values.Add(value);
            }
            copy.PutRow(values);
            reader.Next();
        }
        rows = copy.End();
    }
    transaction.Commit();
    reader.Close();
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 7) {
        std::fprintf(stderr, "usage: %s SOCKET_OR_HOST PORT USER SOURCE_DB TARGET_DB TABLE...\n",
                     argv[0]);
        return 2;
    }
    RegisterCoreClasses();
    // This gives 0 when the variable is unset or not a number. Any value not above 0 falls back to
    // 10000 rows per fetch in the loop below.
    const int fetchRows = qEnvironmentVariableIntValue("ROWFERRY_BENCH_FETCH_ROWS");
    try {
        TPgConnection source(Params(args, args[4]));
        TPgConnection target(Params(args, args[5]));
        source.Open();
        target.Open();
        qint64 total = 0;
        // Tables start at args[6], after the program name, host, port, user and the two databases.
        // With "h 5432 u src dst a b", tables a and b are copied and total sums both counts.
        for (qsizetype i = 6; i < args.size(); ++i)
            total += CopyTable(source, target, args[i], fetchRows > 0 ? fetchRows : 10000);
        std::printf("%lld rows\n", static_cast<long long>(total));
    } catch (const TException& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
