/*
 * Answers the session's questions about its two databases from the application's global stores: a
 * side's factories, open connection, dictionary, logon name, starting schema and dialect helper.
 * Each lookup goes through the side's factory. It answers null or empty when the factory,
 * connection or dictionary is missing, so callers can ask before anything is connected.
 * RequireConvertFactory and FillFromTable raise instead, and FillFromTable turns a missing table
 * or schema into a message naming the session key.
 */
#include "session/USessionDB.h"

#include "app/UDBConvertGlobalStore.h"
#include "app/UDBGlobalStore.h"
#include "app/UException.h"
#include "db/UDBDictionary.h"
#include "db/UDBHelper.h"
#include "db/UDBObjectFactory.h"
#include "engine/UDBTableStruct.h"
#include "platform/UPgConnection.h"

namespace {
QString SideName(TSessionSide side) {
    return side == TSessionSide::Source ? QStringLiteral("source") : QStringLiteral("target");
}
} // namespace

TDBObjectFactory* DBFactoryOf(TSessionSide side) {
    // Read from the store on each call rather than cached.
    return side == TSessionSide::Source ? TDBGlobalStore::SourceDBObjectFactory
                                        : TDBGlobalStore::TargetDBObjectFactory;
}

TDBConvertObjectFactory* ConvertFactoryOf(TSessionSide side) {
    return side == TSessionSide::Source ? TDBConvertGlobalStore::SourceConvertObjectFactory
                                        : TDBConvertGlobalStore::TargetConvertObjectFactory;
}

TDBConvertObjectFactory& RequireConvertFactory(TSessionSide side) {
    TDBConvertObjectFactory* factory = ConvertFactoryOf(side);
    if (!factory)
        throw TException(QStringLiteral("There is no ") + SideName(side) +
                         QStringLiteral(" database to convert with."));
    return *factory;
}

TPgConnection* OpenConnectionOf(TSessionSide side) {
    TDBObjectFactory* factory = DBFactoryOf(side);
    TPgConnection* connection = factory ? factory->GetConnection() : nullptr;
    // A connection object that exists but is not connected counts as none.
    return connection && connection->IsConnected() ? connection : nullptr;
}

TDBDictionary* DictionaryOf(TSessionSide side) {
    TDBObjectFactory* factory = DBFactoryOf(side);
    // Only the connection's presence is checked here, not whether it is open as in
    // OpenConnectionOf.
    return factory && factory->GetConnection() ? factory->GetDictionary() : nullptr;
}

QString LogonNameOf(TSessionSide side) {
    TDBDictionary* dictionary = DictionaryOf(side);
    return dictionary ? dictionary->GetConnectionName() : QString();
}

QString TableLongNameOf(TSessionSide side, const QString& schema, const QString& table) {
    // For example, schema "public" and table "t" give "DB: <logon name>, Table: public.t"; an
    // empty schema leaves just "t".
    return QStringLiteral("DB: ") + LogonNameOf(side) + QStringLiteral(", Table: ") +
           (schema.isEmpty() ? table : schema + QLatin1Char('.') + table);
}

std::unique_ptr<TDBTableStruct> NewTableStructOf(TSessionSide side) {
    auto structure = std::make_unique<TDBTableStruct>();
    structure->SetFactory(DBFactoryOf(side));
    return structure;
}

QString StartSchemaOf(TSessionSide side, bool preferCurrent) {
    TDBDictionary* dictionary = DictionaryOf(side);
    // Needs both the dictionary and an open connection; if either is missing, the schema is empty.
    if (!dictionary || !OpenConnectionOf(side))
        return {};
    if (preferCurrent && !dictionary->CurrentSchema.isEmpty())
        return dictionary->CurrentSchema;
    return dictionary->GetDefaultSchema();
}

std::unique_ptr<TDBHelper> DBHelperOf(TSessionSide side) {
    TDBObjectFactory* factory = DBFactoryOf(side);
    // Without a factory, the helper for "Postgres" is made.
    return TDBObjectFactory::NewDBHelper(factory ? factory->GetDBTypeText()
                                                 : QStringLiteral("Postgres"));
}

void FillFromTable(TDBTableStruct& structure, const QString& key) {
    // A blank table name raises before any query is made, naming the key.
    if (structure.TableName.trimmed().isEmpty())
        throw TException(QStringLiteral("Session key \"") + key +
                         QStringLiteral("\" names no table."));
    try {
        structure.FillStruct();
    } catch (const TException& error) {
        // 42P01: undefined table; 3F000: undefined schema.
        if (error.SqlState() != QLatin1String("42P01") &&
            error.SqlState() != QLatin1String("3F000"))
            throw;
        const QString table = structure.Schema.isEmpty()
                                  ? structure.TableName
                                  : structure.Schema + QLatin1Char('.') + structure.TableName;
        // The new message keeps the original SQL state, so callers can still tell a missing table
        // from a missing schema.
        throw TException(QStringLiteral("Session key \"") + key + QStringLiteral("\": table \"") +
                             table + QStringLiteral("\" does not exist. ") + error.Message(),
                         error.SqlState());
    }
}
