/*
 * Turns a TTableDefinition read from a source PostgreSQL database into SQL for the target,
 * adjusting the shared TTableInfo along the way. CreatePrerequisites creates the types and
 * sequences the table needs. Wherever a created name differs from the source text, it rewrites
 * column types, defaults, generated expressions, constraints and not-yet-created types; those
 * rewrites reach the later SQL only when it runs before the other methods. CreateTableSql,
 * TableSqls and IndexStatements then build the table, its partitions, comments, keys, constraints
 * and indexes. AfterLoadSqls sets sequences after loading, and RunNamed executes named statements,
 * renaming on clashes.
 */
#include "db/postgres/UPostgresDefinitionWriter.h"

#include "app/UException.h"
#include "app/ULogger.h"
#include "db/UDBHelper.h"
#include "db/USqlExecutor.h"
#include "db/USqlLiteral.h"
#include "db/UTableInfo.h"

#include <QRegularExpression>

namespace {
QString Lit(const char* text) {
    return QString::fromLatin1(text);
}

QString Literal(const QString& text) {
    return SqlLiteral(text, TLiteralStyle::AnySetting);
}

// These are the standard SQLSTATE codes duplicate_object, duplicate_table and invalid_schema_name.
// The first two mean a name is taken and drive CreateType's reuse and RunNamed's retries; the
// third sends CreateType to the target schema.
const QString DuplicateObject = QStringLiteral("42710");
const QString DuplicateTable = QStringLiteral("42P07");
const QString InvalidSchemaName = QStringLiteral("3F000");

// A type name as a whole word: "mood" is not found in "moods".
QString ReplaceWord(QString text, const QString& from, const QString& to) {
    // The lookahead forbids an identifier character or double quote right after the match. So
    // "mood" is not found in "moods" or "mood2", but is found in "mood[]" or "mood)". Every match
    // is replaced.
    const QRegularExpression word(QRegularExpression::escape(from) +
                                  QStringLiteral("(?![A-Za-z0-9_$\"])"));
    return text.replace(word, to);
}

// Only casts are rewritten: ReplaceCast("'sad'::mood", "mood", "app.mood") gives
// "'sad'::app.mood", and a bare "mood" elsewhere stays.
QString ReplaceCast(const QString& text, const QString& from, const QString& to) {
    return ReplaceWord(text, Lit("::") + from, Lit("::") + to);
}

// "t" or "t[]" of the source's type name becomes the target's.
QString RenamedType(const QString& type, const QString& from, const QString& to) {
    // Handles only the exact name and array forms. With from "mood" and to "app.mood", "mood[][]"
    // becomes "app.mood[][]", while "moods" and "mood(3)" stay unchanged.
    if (type == from)
        return to;
    if (type.startsWith(from) && type.mid(from.size()).startsWith(QLatin1String("[]")))
        return to + type.mid(from.size());
    return type;
}
} // namespace

// Dereferences info.Definition, so info must carry a read definition before the writer is made.
TPostgresDefinitionWriter::TPostgresDefinitionWriter(const TDBHelper& helper, TTableInfo& info)
    : FHelper(helper), FInfo(info), FDefinition(*info.Definition) {}

// Places each name the writer builds with Full in the target schema, FInfo.Schema.
QString TPostgresDefinitionWriter::Full(const QString& name) const {
    return FHelper.GetFullTableName(FInfo.Schema, name);
}

// Types come in the reader's deepest-first order, so every part exists before a type built on it,
// and a part's target name is written into later types before they are created. Sequences go into
// the target schema wherever the source kept them. Each default holding the source regclass
// literal, such as 'seq'::regclass, is pointed at the target sequence.
void TPostgresDefinitionWriter::CreatePrerequisites(TSqlExecutor& executor) {
    for (TDefinedType& type : FDefinition.Types) {
        CreateType(executor, type);
        if (type.TargetText != type.SourceText)
            RenameInExpressions(type.SourceText, type.TargetText);
    }
    for (const TDefinedSequence& sequence : FDefinition.Sequences) {
        const QString target = Full(sequence.Name);
        executor.Execute(Lit("create sequence if not exists ") + target + QLatin1Char(' ') +
                         sequence.Options);
        const QString from =
            SqlLiteral(sequence.SourceText, TLiteralStyle::StandardStrings) + Lit("::regclass");
        const QString to = Literal(target) + Lit("::regclass");
        for (const QString& field : FInfo.FieldNames) {
            QString value = FInfo.DefaultValues.Value(field);
            if (value.contains(from))
                FInfo.DefaultValues.SetValue(field, value.replace(from, to));
        }
    }
}

// In the schema of the source's name when the target has it, else in the target schema;
// a type the target already has is used as it is.
void TPostgresDefinitionWriter::CreateType(TSqlExecutor& executor, TDefinedType& type) {
    // Whether the type was just created or already existed (duplicate_object), its target name
    // becomes TargetText; any other error is rethrown.
    auto tryCreate = [&](const QString& schema) {
        const QString name = FHelper.GetFullTableName(schema, type.Name);
        try {
            executor.Execute(CreateTypeSql(type, schema));
            TLog::GetLogger().Info(Lit("Created type ") + name);
        } catch (const TException& e) {
            if (e.SqlState() != DuplicateObject)
                throw;
        }
        type.TargetText = name;
    };
    // Tries the source schema first. Only a missing schema falls back to the target schema, where
    // a clash again means reuse.
    try {
        tryCreate(type.Schema);
    } catch (const TException& e) {
        if (e.SqlState() != InvalidSchemaName)
            throw;
        tryCreate(FInfo.Schema);
    }
}

// Kind 'e' uses labels already quoted as literals. Kind 'c' lists each field with its own
// collation. Kind 'r' appends the range options, each starting with ", ", and names the multirange
// in the same schema. The remaining kind the reader yields, 'd', becomes a domain below.
QString TPostgresDefinitionWriter::CreateTypeSql(const TDefinedType& type,
                                                 const QString& schema) const {
    const QString name = FHelper.GetFullTableName(schema, type.Name);
    switch (type.Kind.unicode()) {
    case 'e':
        return Lit("create type ") + name + Lit(" as enum (") + type.Labels + QLatin1Char(')');
    case 'c': {
        QStringList fields;
        for (const TDefinedAttribute& field : type.Attributes)
            fields << field.Name + QLatin1Char(' ') + field.Type +
                          (field.Collation.isEmpty() ? QString()
                                                     : Lit(" collate ") + field.Collation);
        return Lit("create type ") + name + Lit(" as (") + fields.join(Lit(", ")) +
               QLatin1Char(')');
    }
    case 'r':
        // The multirange goes with its range, named as the source names it.
        return Lit("create type ") + name + Lit(" as range (subtype = ") + type.BaseType +
               type.RangeOptions + Lit(", multirange_type_name = ") +
               FHelper.GetFullTableName(schema, type.MultirangeName) + QLatin1Char(')');
    default:
        break;
    }
    // Domain clauses follow in this order: collate, default, not null, and then the checks, which
    // are already written as "CONSTRAINT name CHECK (...)" parts.
    QString sql = Lit("create domain ") + name + Lit(" as ") + type.BaseType;
    if (!type.Collation.isEmpty())
        sql += Lit(" collate ") + type.Collation;
    if (!type.Default.isEmpty())
        sql += Lit(" default ") + type.Default;
    if (type.NotNull)
        sql += Lit(" not null");
    if (!type.Checks.isEmpty())
        sql += QLatin1Char(' ') + type.Checks;
    return sql;
}

// Rewrites one type's source text into its target name in column types, default and generated
// casts, constraint definitions, and types not yet created (empty TargetText). Types already
// created are left as they were made.
void TPostgresDefinitionWriter::RenameInExpressions(const QString& from, const QString& to) {
    for (const QString& field : FInfo.FieldNames) {
        FInfo.FieldTypes.SetValue(field, RenamedType(FInfo.FieldTypes.Value(field), from, to));
        if (FInfo.DefaultValues.Contains(field))
            FInfo.DefaultValues.SetValue(field,
                                         ReplaceCast(FInfo.DefaultValues.Value(field), from, to));
    }
    for (qsizetype i = 0; i < FDefinition.Generated.Count(); ++i)
        FDefinition.Generated.SetValue(FDefinition.Generated.Name(i),
                                       ReplaceCast(FDefinition.Generated.ValueAt(i), from, to));
    for (TDefinedConstraint& constraint : FDefinition.Constraints)
        constraint.Definition = ReplaceCast(constraint.Definition, from, to);
    for (TDefinedType& type : FDefinition.Types) {
        if (!type.TargetText.isEmpty())
            continue;
        type.BaseType = RenamedType(type.BaseType, from, to);
        for (TDefinedAttribute& field : type.Attributes)
            field.Type = RenamedType(field.Type, from, to);
        type.Default = ReplaceCast(type.Default, from, to);
        type.Checks = ReplaceCast(type.Checks, from, to);
    }
}

// Returns an empty string when the column has neither clause. Otherwise the collation comes first,
// for example " COLLATE public.x GENERATED ALWAYS AS (a * 2) STORED".
QString TPostgresDefinitionWriter::ColumnClauses(const QString& field) const {
    QString clauses;
    if (FDefinition.Collations.Contains(field))
        clauses += Lit(" COLLATE ") + FDefinition.Collations.Value(field);
    if (FDefinition.Generated.Contains(field))
        clauses +=
            Lit(" GENERATED ALWAYS AS (") + FDefinition.Generated.Value(field) + Lit(") STORED");
    return clauses;
}

// The caller supplies columnLines; the partition key goes after the closing parenthesis.
QString TPostgresDefinitionWriter::CreateTableSql(const QString& columnLines) const {
    QString sql = Lit("create ") + (FDefinition.Unlogged ? Lit("unlogged ") : QString()) +
                  Lit("table ") + Full(FInfo.TableName) + Lit(" (\r\n") + columnLines +
                  Lit("\r\n)");
    if (!FDefinition.PartitionKey.isEmpty())
        sql += Lit(" PARTITION BY ") + FDefinition.PartitionKey;
    return sql;
}

// Partitions arrive parents first, so each create finds its parent already there. The first row is
// a direct partition of the source table, so every row with that parent attaches to the target
// table name, which may differ. Deeper partitions keep their parent's source name, under which the
// parent was created here.
QStringList TPostgresDefinitionWriter::TableSqls() const {
    QStringList sqls;
    for (const TDefinedPartition& partition : FDefinition.Partitions) {
        const QString parent = partition.Parent == FDefinition.Partitions.value(0).Parent
                                   ? FInfo.TableName
                                   : partition.Parent;
        QString sql = Lit("create table ") + Full(partition.Name) + Lit(" partition of ") +
                      Full(parent) + QLatin1Char(' ') + partition.Bound;
        if (!partition.PartitionKey.isEmpty())
            sql += Lit(" partition by ") + partition.PartitionKey;
        sqls << sql;
        if (!partition.Comment.isEmpty())
            sqls << Lit("comment on table ") + Full(partition.Name) + Lit(" is ") +
                        Literal(partition.Comment);
    }
    const QString table = Full(FInfo.TableName);
    if (!FDefinition.Comment.isEmpty())
        sqls << Lit("comment on table ") + table + Lit(" is ") + Literal(FDefinition.Comment);
    for (qsizetype i = 0; i < FDefinition.ColumnComments.Count(); ++i)
        sqls << Lit("comment on column ") + table + QLatin1Char('.') +
                    FHelper.QuoteName(FDefinition.ColumnComments.Name(i)) + Lit(" is ") +
                    Literal(FDefinition.ColumnComments.ValueAt(i));
    return sqls;
}

// Keeps each constraint's name apart from the text around it, so RunNamed can retry under another
// name. A primary key takes keyName, a check keeps its own name, and unique and exclusion
// constraints and plain indexes take indexName of theirs. An empty CommentHead means no comment.
QList<TNamedStatement> TPostgresDefinitionWriter::IndexStatements(
    const QString& keyName, const std::function<QString(const QString&)>& indexName) const {
    const QString table = Full(FInfo.TableName);
    QList<TNamedStatement> statements;
    for (const TDefinedConstraint& constraint : FDefinition.Constraints) {
        TNamedStatement statement;
        if (constraint.Kind == QLatin1Char('i')) {
            statement.Name = indexName(constraint.Name);
            statement.Head =
                Lit("create ") + (constraint.Unique ? Lit("unique ") : QString()) + Lit("index ");
            // Definition is the index text after its table, for example "USING btree (a)".
            statement.Tail = Lit(" on ") + table + QLatin1Char(' ') + constraint.Definition;
            statement.CommentHead =
                Lit("comment on index ") + FHelper.QuoteName(FInfo.Schema) + QLatin1Char('.');
        } else {
            statement.Name = constraint.Kind == QLatin1Char('p')   ? keyName
                             : constraint.Kind == QLatin1Char('c') ? constraint.Name
                                                                   : indexName(constraint.Name);
            statement.Head = Lit("alter table ") + table + Lit(" add constraint ");
            statement.Tail = QLatin1Char(' ') + constraint.Definition;
            statement.CommentHead = Lit("comment on constraint ");
            statement.CommentTail = Lit(" on ") + table;
        }
        if (constraint.Comment.isEmpty())
            statement.CommentHead.clear();
        else
            statement.CommentTail += Lit(" is ") + Literal(constraint.Comment);
        statements << statement;
    }
    return statements;
}

// Only a LastValue that is a plain integer, such as "42" or "-3", yields a setval; a null or empty
// value yields none.
QStringList TPostgresDefinitionWriter::AfterLoadSqls() const {
    static const QRegularExpression integer(QStringLiteral("^-?[0-9]+$"));
    QStringList sqls;
    for (const TDefinedSequence& sequence : FDefinition.Sequences)
        if (integer.match(sequence.LastValue).hasMatch())
            sqls << Lit("select setval(") + Literal(Full(sequence.Name)) + Lit(", ") +
                        sequence.LastValue + QLatin1Char(')');
    return sqls;
}

// On duplicate_table or duplicate_object, retries with the first 60 characters of the name plus
// "_0", "_1", up to "_99", so "t_pkey" becomes "t_pkey_0" and then "t_pkey_1", and no name exceeds
// 63 characters. Any other error, or a clash after those retries, is recorded and the loop moves
// on; all failures are thrown together at the end.
void TPostgresDefinitionWriter::RunNamed(TSqlExecutor& executor, const TDBHelper& helper,
                                         const QList<TNamedStatement>& statements) {
    QStringList failures;
    for (const TNamedStatement& statement : statements) {
        QString name = statement.Name;
        for (int n = 0;; ++n) {
            const QString sql = statement.Head + helper.QuoteName(name) + statement.Tail;
            try {
                executor.Execute(sql);
                // The comment uses the name that succeeded, so it follows a renamed object.
                if (!statement.CommentHead.isEmpty())
                    executor.Execute(statement.CommentHead + helper.QuoteName(name) +
                                     statement.CommentTail);
                break;
            } catch (const TException& e) {
                const bool clash =
                    e.SqlState() == DuplicateTable || e.SqlState() == DuplicateObject;
                if (!clash || n >= 100) {
                    failures << sql + Lit("\r\n") + e.Message();
                    break;
                }
                name = statement.Name.left(60) + QLatin1Char('_') + QString::number(n);
            }
        }
    }
    if (!failures.isEmpty())
        throw TException(failures.join(Lit("\r\n")));
}
