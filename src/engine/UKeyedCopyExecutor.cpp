/*
 * Makes COPY serve Update and Upsert on PostgreSQL. Start finds the single key field, picks two
 * extra column names that clash with no field, and creates a temporary table shaped like the
 * written fields. CopySql points each chunk's COPY at that table. ChunkCopied then numbers
 * repeated keys into rounds, writes each round into the target with one statement, adds up the
 * counts and truncates the table. Finish and the destructor drop the table, and a refused chunk is
 * replayed through a one-by-one executor marked as mid-copy.
 */
#include "engine/UKeyedCopyExecutor.h"

#include "app/UException.h"
#include "app/ULogger.h"
#include "db/UDBHelper.h"
#include "db/USqlCreator.h"
#include "engine/UDBTableStruct.h"
#include "engine/UExceptionMessage.h"
#include "engine/UOneByOneExecutor.h"
#include "platform/UPgConnection.h"

#include <algorithm>

namespace {
// A column name of the temporary table that no field has.
QString UnusedName(const QString& base, const QStringList& fields) {
    QString name = base;
    // Appends 2, 3 and so on until the name is free: with fields rowferry_seq and rowferry_seq2,
    // the result is rowferry_seq3.
    for (int n = 2; fields.contains(name); ++n)
        name = base + QString::number(n);
    return name;
}
} // namespace

TKeyedCopyExecutor::TKeyedCopyExecutor() = default;

TKeyedCopyExecutor::~TKeyedCopyExecutor() {
    AbandonChunk();
    // Errors from the drop are swallowed, since a destructor must not throw.
    try {
        if (FConnection && FConnection->IsConnected())
            DropTempTable();
    } catch (const std::exception&) {
        // The session drops its temporary tables when it ends.
    }
}

int TKeyedCopyExecutor::KeyField(const TSqlCreator& creator) {
    const TDBTableStruct* structure = creator.TableStruct();
    if (!structure)
        return -1;
    const QStringList& fields = structure->FieldNames;
    int key = -1;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(structure->UpdateKey, Qt::CaseInsensitive) == 0) {
            // A second case-insensitive match makes the key ambiguous, so -1 is returned rather
            // than picking one.
            if (key >= 0)
                return -1;
            key = i;
        }
    // With a single field, that field can only be the key and nothing is left to set, so the
    // result is -1.
    return fields.size() > 1 ? key : -1;
}

void TKeyedCopyExecutor::Start() {
    TSqlCreator& creator = SqlCreator();
    // The field list comes from Prepare, which is called here only if nothing has prepared it yet.
    if (creator.FieldCount() == 0)
        creator.Prepare();
    const int key = KeyField(creator);
    if (key < 0)
        throw TException(QStringLiteral("Update and Upsert through COPY need the update key "
                                        "among the written fields and another field to set"));
    const TDBTableStruct& structure = *creator.TableStruct();
    FUpsert = structure.LoadType.compare(QLatin1String("upsert"), Qt::CaseInsensitive) == 0;
    FFields = structure.FieldNames;
    FKey = FFields[key];
    FSeq = UnusedName(QStringLiteral("rowferry_seq"), FFields);
    FRound = UnusedName(QStringLiteral("rowferry_round"), FFields);
    // A table left from an earlier Start on this executor is dropped before a fresh name is taken.
    DropTempTable();
    FTemp = Helper().GetFullTableName(
        QStringLiteral("pg_temp"),
        QString::fromLatin1(Connection().NextObjectName("rowferry_keyed")));
    TCopyExecutor::Start();
    CreateTempTable();
}

// The written fields with the target's exact column types, no constraints, and the
// order in which the records came.
void TKeyedCopyExecutor::CreateTempTable() {
    TDBHelper& helper = Helper();
    Run(QStringLiteral("create temporary table ") + FTemp + QStringLiteral(" as select ") +
            helper.JoinQuotedNames(FFields) + QStringLiteral(" from ") +
            SqlCreator().GetFullTableName() + QStringLiteral(" with no data"),
        true);
    // The identity column numbers records in the order COPY delivers them, which later decides the
    // rounds and the insert order; every record starts in round 1.
    Run(QStringLiteral("alter table ") + FTemp + QStringLiteral(" add column ") +
            helper.QuoteName(FSeq) +
            QStringLiteral(" bigint generated always as identity, add column ") +
            helper.QuoteName(FRound) + QStringLiteral(" integer not null default 1"),
        true);
}

void TKeyedCopyExecutor::DropTempTable() {
    // An empty FTemp means no table is live, so the repeated calls from Start, Finish and the
    // destructor do nothing.
    if (FTemp.isEmpty())
        return;
    Run(QStringLiteral("drop table if exists ") + FTemp, true);
    FTemp.clear();
}

void TKeyedCopyExecutor::Finish() {
    try {
        TCopyExecutor::Finish();
    } catch (...) {
        try {
            DropTempTable();
        } catch (const std::exception&) {
            // The first failure is the one to report.
        }
        throw;
    }
    DropTempTable();
}

TDBHelper& TKeyedCopyExecutor::Helper() const {
    return SqlCreator().Helper();
}

QString TKeyedCopyExecutor::CopySql() {
    return SqlCreator().GetCopySql(FTemp);
}

std::unique_ptr<TDBWriteExecutor> TKeyedCopyExecutor::NewReplayExecutor() {
    auto road = std::make_unique<TOneByOneExecutor>();
    road->SetMidCopy(true);
    return road;
}

TPgResult TKeyedCopyExecutor::Run(const QString& sql, bool guarded) {
    try {
        if (guarded)
            return Execute([&] { return Connection().Exec(sql); });
        return Connection().Exec(sql);
    } catch (const TException& error) {
        throw error.WithContext(sql + QStringLiteral("\r\n"));
    } catch (const std::exception& error) {
        throw TException(sql + QStringLiteral("\r\n") + ExceptionMessage(error));
    }
}

void TKeyedCopyExecutor::ChunkCopied() {
    const int rounds = Rounds();
    int updated = 0;
    int inserted = 0;
    auto write = [&](const QString& roundFilter) {
        const TPgResult result = Run(WriteSql(roundFilter), false);
        // A plain update reports only its affected row count; the upsert statement selects two
        // counts, updated and inserted, in row 0.
        if (!FUpsert) {
            updated += int(std::max<qint64>(0, result.RowsAffected()));
            return;
        }
        updated += result.Value(0, 0).toInt();
        inserted += result.Value(0, 1).toInt();
    };
    // With no key repeated (1 round) or every key NULL (0 rounds), one statement writes the whole
    // chunk.
    if (rounds <= 1) {
        write({});
    } else {
        // Each round is a few statements; past a point one statement per record is fewer.
        if (rounds > PlainRounds && qsizetype(rounds) * 4 > ChunkRows()) {
            const QString reason = QStringLiteral("A key repeats %1 times in a chunk of %2 records")
                                       .arg(rounds)
                                       .arg(ChunkRows());
            TLog::GetLogger().Debug(QStringLiteral("TKeyedCopyExecutor: ") + reason);
            throw TException(reason);
        }
        const QString index = NumberRounds(rounds);
        // The rounds run in order, so a key's n-th record writes after its (n-1)-th and the last
        // record of a key wins.
        for (int round = 1; round <= rounds; ++round)
            write(QStringLiteral("s.") + Helper().QuoteName(FRound) + QStringLiteral(" = ") +
                  QString::number(round));
        // The round index serves only this chunk; the table itself stays for the next one.
        if (!index.isEmpty())
            Run(QStringLiteral("drop index ") + index, false);
    }
    // Truncating empties the table for the next chunk; the identity keeps counting, which matters
    // only for order within a chunk.
    Run(QStringLiteral("truncate table ") + FTemp, false);
    CountChunkRows(updated, inserted);
}

// How often the most repeated key comes in the chunk; 0 when every key is NULL.
int TKeyedCopyExecutor::Rounds() {
    const QString key = Helper().QuoteName(FKey);
    const QString sql = QStringLiteral("select max(n) from (select count(*) as n from ") + FTemp +
                        QStringLiteral(" where ") + key + QStringLiteral(" is not null group by ") +
                        key + QStringLiteral(") c");
    const TPgResult result = Run(sql, false);
    // max over no groups is NULL, so an empty chunk, or one where every key is NULL, gives 0.
    return result.IsNull(0, 0) ? 0 : result.Value(0, 0).toInt();
}

// The n-th record of a key goes into round n; records with a NULL key stay in round 1.
// Returns the index made for many rounds, empty when there is none.
QString TKeyedCopyExecutor::NumberRounds(int rounds) {
    const TDBHelper& helper = Helper();
    const QString key = helper.QuoteName(FKey);
    const QString seq = helper.QuoteName(FSeq);
    // row_number per key in seq order gives each repeat its place; only places above 1 are
    // written, because the default already put every record in round 1. Keys A, B, A, A in that
    // order get rounds 1, 1, 2, 3.
    Run(QStringLiteral("update ") + FTemp + QStringLiteral(" s set ") + helper.QuoteName(FRound) +
            QStringLiteral(" = r.n from (select ") + seq +
            QStringLiteral(", row_number() over (partition by ") + key +
            QStringLiteral(" order by ") + seq + QStringLiteral(") as n from ") + FTemp +
            QStringLiteral(" where ") + key + QStringLiteral(" is not null) r where s.") + seq +
            QStringLiteral(" = r.") + seq + QStringLiteral(" and r.n > 1"),
        false);
    if (rounds <= PlainRounds)
        return {};
    // The index name comes from the connection's name counter, and its pg_temp-qualified name is
    // returned for the drop.
    const QString name = QString::fromLatin1(Connection().NextObjectName("rowferry_rounds"));
    Run(QStringLiteral("create index ") + helper.QuoteName(name) + QStringLiteral(" on ") + FTemp +
            QStringLiteral(" (") + helper.QuoteName(FRound) + QLatin1Char(')'),
        false);
    return helper.GetFullTableName(QStringLiteral("pg_temp"), name);
}

// Updates the target rows of the round's keys; an upsert then inserts, in the order
// they came, the round's records whose key updated no row, as each record's own
// statement does, and answers with the rows it updated and inserted.
QString TKeyedCopyExecutor::WriteSql(const QString& roundFilter) const {
    const TDBHelper& helper = Helper();
    const QString table = SqlCreator().GetFullTableName();
    const QString key = helper.QuoteName(FKey);
    const QString also = roundFilter.isEmpty() ? QString() : QStringLiteral(" and ") + roundFilter;
    QStringList assignments;
    QStringList values;
    for (const QString& field : FFields) {
        const QString name = helper.QuoteName(field);
        values << QStringLiteral("s.") + name;
        // The key is matched, not set, so only the other fields are assigned.
        if (field != FKey)
            assignments << name + QStringLiteral(" = s.") + name;
    }
    const QString update = QStringLiteral("update ") + table + QStringLiteral(" t set ") +
                           assignments.join(QStringLiteral(", ")) + QStringLiteral(" from ") +
                           FTemp + QStringLiteral(" s where t.") + key + QStringLiteral(" = s.") +
                           key + also;
    if (!FUpsert)
        return update;
    // Inside one statement the insert does not see the update's changes, so the update's returned
    // keys decide which records are new. A NULL key never equals anything, so such records are
    // always inserted.
    return QStringLiteral("with updated as (") + update + QStringLiteral(" returning t.") + key +
           QStringLiteral("),\r\ninserted as (insert into ") + table + QStringLiteral(" (") +
           helper.JoinQuotedNames(FFields) + QStringLiteral(") ") + helper.InsertValuesOverride() +
           QStringLiteral("select ") + values.join(QStringLiteral(", ")) +
           QStringLiteral(" from ") + FTemp +
           QStringLiteral(" s where not exists (select 1 from updated u where u.") + key +
           QStringLiteral(" = s.") + key + QStringLiteral(")") + also +
           QStringLiteral(" order by s.") + helper.QuoteName(FSeq) +
           QStringLiteral(" returning 1)\r\nselect (select count(*) from updated), (select "
                          "count(*) from inserted)");
}
