#pragma once

#include <QString>
#include <memory>

class TDBConvertObjectFactory;
class TDBDictionary;
class TDBHelper;
class TDBObjectFactory;
class TDBTableStruct;
class TPgConnection;

// The two databases of a session, as the application shares them. A side the
// application has not made answers null; the Require forms raise instead.
enum class TSessionSide { Source, Target };

TDBObjectFactory* DBFactoryOf(TSessionSide side);
TDBConvertObjectFactory* ConvertFactoryOf(TSessionSide side);
TDBConvertObjectFactory& RequireConvertFactory(TSessionSide side);
// The side's connection when it is open, else null.
TPgConnection* OpenConnectionOf(TSessionSide side);
// The side's metadata dictionary; null without a connection.
TDBDictionary* DictionaryOf(TSessionSide side);
// "user@server:port:database" of the side's connection; empty when there is none.
QString LogonNameOf(TSessionSide side);
// How a table item names itself at length: "DB: <logon name>, Table: [schema.]table".
QString TableLongNameOf(TSessionSide side, const QString& schema, const QString& table);
// A table structure on the side's database.
std::unique_ptr<TDBTableStruct> NewTableStructOf(TSessionSide side);
// The schema a new table source or destination starts with: the object tree's current
// schema when asked for and set, else the database's default; empty without a connection.
QString StartSchemaOf(TSessionSide side, bool preferCurrent);
// The dialect helper of the side's database type.
std::unique_ptr<TDBHelper> DBHelperOf(TSessionSide side);

// Fills a structure from the table its Schema and TableName name; a table that does not
// exist raises a message naming the session key that named it.
void FillFromTable(TDBTableStruct& structure, const QString& key);
