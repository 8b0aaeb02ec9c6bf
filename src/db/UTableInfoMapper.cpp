/*
 * Builds the description of a target table from a source table. Map reads the columns through a
 * dictionary, rewrites the defaults by the source's rules, maps the types, and for a copy between
 * different database types adjusts a few types and rewrites the defaults again by the target's
 * rules. It then drops indexes the target refuses and flags auto-increment fields as primary key.
 * Database types are compared by their lower-cased class prefix, which is held in fields for the
 * private steps to use. The full Definition is read only when both sides share a prefix.
 */
#include "db/UTableInfoMapper.h"

#include "app/UDBGlobalStore.h"
#include "app/UException.h"
#include "app/ULogger.h"
#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "db/UDBUtil.h"
#include "db/URttiUtil.h"
#include "db/UTableInfo.h"

namespace {
QString Lit(const char* text) {
    return QString::fromLatin1(text);
}

// Matches any type text containing "int" in any case, such as "bigint" or "SMALLINT".
bool IsIntegerType(const QString& type) {
    return type.contains(QLatin1String("int"), Qt::CaseInsensitive);
}

// Logs only when the value actually changed.
void LogChange(const char* where, const QString& before, const QString& after) {
    if (before != after)
        TLog::GetLogger().Info(QLatin1String(where) + before + QLatin1String(" => ") + after);
}
} // namespace

TTableInfoMapper::TTableInfoMapper(TDBDictionary* sourceDictionary)
    : FSourceDictionary(sourceDictionary) {}

std::unique_ptr<TTableInfo> TTableInfoMapper::Map(const QString& sourceType,
                                                  const QString& sourceSchema,
                                                  const QString& targetTable,
                                                  const QString& targetSchema,
                                                  const QString& targetType,
                                                  const QString& sourceTable) {
    FSourceType = sourceType;
    FTargetType = targetType;
    FSourcePrefix = GetClassPrefix(sourceType).toLower();
    FTargetPrefix = GetClassPrefix(targetType).toLower();
    TLog::GetLogger().Debug(QLatin1String("TTableInfoMapper.Map: ") + sourceType +
                            QLatin1Char(' ') + sourceSchema + QLatin1Char('.') + sourceTable +
                            QLatin1String(" to ") + targetType + QLatin1Char(' ') + targetSchema +
                            QLatin1Char('.') + targetTable);
    TDBDictionary* dictionary = FSourceDictionary;
    // With no dictionary given, falls back to the application's source object factory.
    if (!dictionary && TDBGlobalStore::SourceDBObjectFactory)
        dictionary = TDBGlobalStore::SourceDBObjectFactory->GetDictionary();
    if (!dictionary)
        throw TException(Lit("TTableInfoMapper.Map: there is no source database"));

    std::unique_ptr<TTableInfo> info = dictionary->GetTableInfo(sourceSchema, sourceTable);
    if (info->FieldNames.isEmpty())
        throw TException(Lit("Source table ") + sourceSchema + QLatin1Char('.') + sourceTable +
                         Lit(" does not exist or has no columns"));
    // The table's Definition is read only when source and target share a prefix; otherwise it
    // stays null.
    if (FSourcePrefix == FTargetPrefix)
        dictionary->ReadDefinition(sourceSchema, sourceTable, *info);
    info->Schema = targetSchema;
    info->TableName = targetTable;
    // Runs before ConvertTypes, so the rules there still see the source's type names.
    ConvertDefaultValuesBySourceDBType(*info);

    FTypeMap.SetSourceDBType(sourceType);
    FTypeMap.SetDestDBType(targetType);
    info->FieldTypes = FTypeMap.ConvertTypes(info->FieldTypes);

    if (FSourcePrefix != FTargetPrefix) {
        // Cross-type fixes after mapping; an auto-increment "numeric(18,0)" becomes "bigint".
        for (qsizetype i = 0; i < info->FieldTypes.Count(); ++i) {
            const QString name = info->FieldTypes.Name(i);
            const QString type = info->FieldTypes.ValueAt(i);
            // For "decimal(34,2)", mid(8) gives "34,2)", the text before ',' and ')' is "34", and
            // 34 >= 32 turns the type into "double"; "decimal(31)" gives 31 and is kept.
            if (FTargetPrefix == QLatin1String("db2") && type.startsWith(Lit("decimal(")) &&
                type.mid(8).section(QLatin1Char(','), 0, 0).section(QLatin1Char(')'), 0, 0)
                        .toInt() >= 32)
                info->FieldTypes.SetValue(name, Lit("double"));
            else if (info->AutoIncrements.BoolValue(name) && type == QLatin1String("numeric(18,0)"))
                info->FieldTypes.SetValue(name, Lit("bigint"));
        }
        ConvertDefaultValuesByDestDBType(*info);
    }
    RemoveIndexesTargetRefuses(*info);
    // Every field whose auto-increment flag reads as true, such as "-1", is also set in
    // PrimaryKeys; a flag text that TextToBool can not read raises.
    for (qsizetype i = 0; i < info->AutoIncrements.Count(); ++i) {
        const QString value = info->AutoIncrements.ValueAt(i);
        std::optional<bool> flag = TextToBool(value);
        if (!flag)
            throw TException(QLatin1Char('\'') + value + Lit("' is not a valid boolean value"));
        if (*flag)
            info->PrimaryKeys.SetBool(info->AutoIncrements.Name(i), true);
    }
    return info;
}

// A default of the same database type is an expression the target takes as it is;
// only defaults of another type are reduced to the literal they hold.
void TTableInfoMapper::ConvertDefaultValuesBySourceDBType(TTableInfo& info) const {
    // Same-prefix defaults are left untouched.
    if (FSourcePrefix == FTargetPrefix)
        return;
    TNameValueList& defaults = info.DefaultValues;
    for (qsizetype i = defaults.Count() - 1; i >= 0; --i) {
        const QString name = defaults.Name(i);
        const QString old = defaults.ValueAt(i);
        QString value = SimplifyDefaultValue(old);
        const QString type = info.FieldTypes.Value(name).toLower();
        if (FSourcePrefix == QLatin1String("postgres")) {
            // A PostgreSQL integer default that mentions "seq" is cleared, even when simplifying
            // left something.
            if (IsIntegerType(type) && old.contains(QLatin1String("seq")))
                value.clear();
        } else if (FSourcePrefix == QLatin1String("mysql")) {
            // For a bit column, "b'1'" passes through SimplifyDefaultValue unchanged and, holding
            // a '1', becomes "1"; anything without a '1' becomes "0".
            if (type == QLatin1String("bit"))
                value = value.contains(QLatin1Char('1')) ? Lit("1") : Lit("0");
            else if (IsIntegerType(type) && value.size() >= 2 &&
                     value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                value = value.mid(1, value.size() - 2);
        } else if (FSourcePrefix == QLatin1String("sqlite") && type == QLatin1String("boolean")) {
            // A SQLite boolean default holding a 't' in any case ("TRUE", "t") becomes "1";
            // "false" has none and becomes "0".
            value = value.contains(QLatin1Char('t'), Qt::CaseInsensitive) ? Lit("1") : Lit("0");
        }
        LogChange("TTableInfoMapper.ConvertDefaultValuesBySourceDBType: ", old, value);
        defaults.SetValue(name, value);
    }
}

// MySQL loses defaults on text and datetime columns, and SQL Server loses them on primary-key
// columns. A "null" default in any case becomes "0" for integer types and empty otherwise.
void TTableInfoMapper::ConvertDefaultValuesByDestDBType(TTableInfo& info) const {
    TNameValueList& defaults = info.DefaultValues;
    int timestamps = 0;
    for (qsizetype i = defaults.Count() - 1; i >= 0; --i) {
        const QString name = defaults.Name(i);
        const QString old = defaults.ValueAt(i);
        const QString type = info.FieldTypes.Value(name).toLower();
        QString value = old;
        if (FTargetPrefix == QLatin1String("mysql") &&
            (type.contains(QLatin1String("text")) || type == QLatin1String("datetime")))
            value.clear();
        else if (FTargetPrefix == QLatin1String("mssql") && info.PrimaryKeys.BoolValue(name))
            value.clear();
        if (value.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
            value = IsIntegerType(type) ? Lit("0") : QString();
        LogChange("TTableInfoMapper.ConvertDefaultValuesByDestDBType: ", old, value);
        defaults.SetValue(name, value);
    }
    // Counted over FieldNames, so a timestamp column without a default still counts.
    for (const QString& field : info.FieldNames)
        if (info.FieldTypes.Value(field).toLower() == QLatin1String("timestamp"))
            ++timestamps;
    // When a MySQL table has two or more timestamp columns, every timestamp default is cleared.
    if (FTargetPrefix == QLatin1String("mysql") && timestamps > 1)
        for (const QString& field : info.FieldNames)
            if (info.FieldTypes.Value(field).toLower() == QLatin1String("timestamp"))
                defaults.SetValue(field, QString());
}

// Removes indexes whose column type the target can not index, with their IndexColumns entry and
// the primary-key flag on that column.
void TTableInfoMapper::RemoveIndexesTargetRefuses(TTableInfo& info) const {
    for (qsizetype i = info.IndexTypes.Count() - 1; i >= 0; --i) {
        const QString index = info.IndexTypes.Name(i);
        // Skips IndexTypes entries that have no IndexColumns entry, such as the "No" entries kept
        // for fields.
        if (!info.IndexColumns.Contains(index))
            continue;
        const QString columns = info.IndexColumns.Value(index);
        // The whole column text is looked up as a field name, so a type is found only for an index
        // with a single column.
        const QString type = info.FieldTypes.Value(columns);
        const QString lower = type.toLower();
        bool refused = false;
        if (FTargetPrefix == QLatin1String("mysql"))
            refused = lower.contains(QLatin1String("blob")) || lower.contains(QLatin1String("text"));
        else if (FTargetPrefix == QLatin1String("mssql"))
            refused = lower.contains(QLatin1String("(max)"));
        else if (FTargetPrefix == QLatin1String("oracle"))
            refused = type == QLatin1String("blob") || type == QLatin1String("clob") ||
                      type == QLatin1String("nclob");
        else if (FTargetPrefix == QLatin1String("db2")) {
            bool ok = false;
            // "varchar(2000)" gives "2000)" after the '(' and "2000" before the ')'; since 2000 >=
            // 1023, the index is refused.
            int size = IsSizedVarchar(type) ? type.section(QLatin1Char('('), 1).section(
                                                      QLatin1Char(')'), 0, 0).toInt(&ok)
                                            : 0;
            refused = (ok && size >= 1023);
            for (const char* lob : {"blob", "clob", "dbclob", "long varchar", "long vargraphic"})
                refused = refused || type == QLatin1String(lob);
        }
        if (refused) {
            info.IndexTypes.Remove(index);
            info.IndexColumns.Remove(index);
            info.PrimaryKeys.SetBool(columns, false);
        }
    }
}

// For "(N'it''s')", the text inside the parentheses is "N'it''s'". Dropping up to the 'N' leaves
// "'it''s'", and stripping the quotes and undoubling gives "it's".
QString TTableInfoMapper::SimplifyDefaultValue(const QString& text) {
    QString value = text;
    // A default containing "()", a call without arguments, skips the extraction of the
    // parenthesised part.
    if (!value.contains(QLatin1String("()")) && value.contains(QLatin1Char('(')) &&
        value.contains(QLatin1Char(')'))) {
        qsizetype open = value.indexOf(QLatin1Char('('));
        qsizetype close = value.indexOf(QLatin1Char(')'), open + 1);
        value = value.mid(open + 1, close - open - 1);
    }
    // Any '(' still present drops the text up to and including it.
    if (value.contains(QLatin1Char('(')))
        value = value.mid(value.indexOf(QLatin1Char('(')) + 1);
    // A cast suffix is cut off, but any text naming a sequence is cleared entirely.
    if (value.contains(QLatin1String("::")))
        value = value.contains(QLatin1String("seq")) ? QString()
                                                     : value.left(value.indexOf(QLatin1String("::")));
    if (value.contains(QLatin1String("N'")))
        value = value.mid(value.indexOf(QLatin1Char('N')) + 1);
    if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))
        value = value.mid(1, value.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    TLog::GetLogger().Debug(QLatin1String("TTableInfoMapper.SimplifyDefaultValue: ") + text +
                            QLatin1String(" => ") + value);
    return value;
}
