#pragma once

#include "UFakeWriter.h"

#include "app/UClassInit.h"
#include "app/UConvertGlobalStore.h"
#include "app/ULogger.h"
#include "db/UDBObjectFactory.h"
#include "db/postgres/UPostgresDBDictionary.h"
#include "engine/UDBTableStruct.h"
#include "engine/UGridDataConverter.h"
#include "engine/UUniDBReader.h"
#include "engine/UUniDBWriter.h"
#include "support/UErrorLines.h"
#include "support/UPgTestConnection.h"
#include "support/USqlFileRun.h"

#include <string>

// A factory whose dictionary reads the test database.
class TTestObjectFactory : public TDBObjectFactory {
public:
    explicit TTestObjectFactory(TPgConnection* connection)
        : TDBObjectFactory(QStringLiteral("Postgres")) {
        FDictionary.SetConnection(connection);
    }
    TDBDictionary* GetDictionary() const override { return &FDictionary; }

private:
    mutable TPostgresDBDictionary FDictionary;
};

// A test database with a source and a target connection and the structures of a copy
// from one of its tables into another, read by the database reader through the converter.
struct TWriteFixture {
    TTestDatabase Db;
    std::unique_ptr<TPgConnection> Source = OpenTestConnection(Db);
    std::unique_ptr<TPgConnection> Target = OpenTestConnection(Db);
    TTestObjectFactory Factory{Source.get()};
    TDBTableStruct SourceStruct;
    TDBTableStruct TargetStruct;
    QString SourceTable;
    QString Errors;

    explicit TWriteFixture(const std::string& ddl) {
        RegisterCoreClasses();
        TConvertGlobalStore::IsDBToDB = true;
        Db.Exec(ddl);
        SourceStruct.SetFactory(&Factory);
        TargetStruct.SetFactory(&Factory);
    }

    // Describes a copy from one table into another with a load type and key.
    void Describe(const QString& source, const QString& target, const QString& loadType,
                  const QString& key = QStringLiteral("id")) {
        SourceTable = source;
        SourceStruct.Clear();
        SourceStruct.Schema = QStringLiteral("public");
        SourceStruct.TableName = source;
        SourceStruct.FillStruct();
        TargetStruct.Clear();
        TargetStruct.Schema = QStringLiteral("public");
        TargetStruct.TableName = target;
        TargetStruct.FillStruct();
        TargetStruct.LoadType = loadType;
        TargetStruct.UpdateKey = key;
        // What the destination options give every column until the user chooses.
        for (const QString& name : TargetStruct.FieldNames)
            TargetStruct.DateFormats.SetValue(name, QStringLiteral("auto detect"));
    }

    // The first rows of the source, as the source options sample them.
    QList<QStringList> SampleRows() {
        QList<QStringList> rows;
        for (const auto& row :
             Db.Query("select * from " + SourceTable.toStdString() + " order by id limit 10")) {
            QStringList values;
            for (const auto& value : row)
                values << (value ? QString::fromStdString(*value) : QString());
            rows << values;
        }
        return rows;
    }

    // What the convert item does before a copy.
    template <class TWriter> void Attach(TWriter& writer) {
        writer.SetTableStruct(&TargetStruct);
        if constexpr (std::is_base_of_v<TUniDBWriter, TWriter>)
            writer.SetConnection(Target.get());
        if (writer.NeedsSourceStruct())
            writer.InitBySourceTableStruct(SourceStruct);
        if (writer.NeedsSourceSample())
            writer.ReadSourceSample(SampleRows());
    }

    // Copies the source table, ordered by id, into the writer; the errors logged on the
    // way are kept in Errors.
    TConvertStatus Copy(TDataWriter& writer, int errorsToAllow = 0) {
        TErrorLines errors;
        TUniDBReader reader;
        reader.SetConnection(Source.get());
        reader.SetSourceKind(QStringLiteral("Query"));
        reader.SetTableName(SourceTable);
        reader.SetSql(QStringLiteral("select * from ") + SourceTable +
                      QStringLiteral(" order by id"));
        TFakeItem item(reader, writer);
        item.ErrorsToAllow = errorsToAllow;
        TGridDataConverter converter;
        converter.SetItem(&item);
        converter.Execute();
        Errors = errors.Lines.join(QLatin1Char('\n'));
        return converter.Status();
    }

    // Rows of the two tables, matched by id, that differ in any column: by the column's
    // own equality where it has one and always by the exact text of the values.
    std::string Differences(const std::string& a, const std::string& b) {
        const auto columns =
            Db.Query("select attname, (select count(*) from pg_operator where oprname = '=' and "
                     "oprleft = atttypid and oprright = atttypid) > 0 or typcategory in ('A', 'E') "
                     "or typtype = 'd' from pg_attribute join pg_type on pg_type.oid = atttypid "
                     "where attrelid = '" +
                     a + "'::regclass and attnum > 0 and not attisdropped");
        std::string same = "true";
        for (const auto& column : columns) {
            const std::string c = "\"" + *column[0] + "\"";
            same += " and x." + c + "::text is not distinct from y." + c + "::text";
            if (*column[1] == "t")
                same += " and x." + c + " is not distinct from y." + c;
        }
        const auto rows = Db.Query("select coalesce(x.id, y.id) from " + a + " x full join " + b +
                                   " y on x.id = y.id where not (" + same + ") order by 1");
        std::string ids;
        for (const auto& row : rows)
            ids += (ids.empty() ? "" : ",") + row[0].value_or("?");
        return ids;
    }
};
