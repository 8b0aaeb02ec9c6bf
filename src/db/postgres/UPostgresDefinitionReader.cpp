/*
 * Reads a PostgreSQL table's definition from the system catalogs into a TTableDefinition, so that
 * the writer can build the same table in another database. Read runs the table query first. Only
 * when that query finds the relation does it pass the relation's oid to the column, constraint and
 * index, foreign key, type and sequence queries, and to the partition query when the table is
 * partitioned. Every step appends to the one shared definition. Triggers, policies, statistics
 * objects, ownership, grants and indexes whose text cannot be split are not rebuilt; they are only
 * named as text in NotRecreated.
 */
#include "db/postgres/UPostgresDefinitionReader.h"

#include "platform/UPgConnection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace {
// Returns one row for a relation of kind r, p, v, m or f with exactly this stored schema and name,
// or no row. The columns are: oid; unlogged; comment; partition key (null unless partitioned);
// schema and name of the parent when the relation is a partition; counts of user triggers not
// cloned from a parent trigger, of policies and of extended statistics; row security enabled;
// grants present; and owner differs from the current user.
const QString TableSql = QStringLiteral(
    "SELECT c.oid, c.relpersistence = 'u', obj_description(c.oid, 'pg_class'),"
    " CASE WHEN c.relkind = 'p' THEN pg_get_partkeydef(c.oid) END, pn.nspname, p.relname,"
    " (SELECT count(*) FROM pg_trigger t WHERE t.tgrelid = c.oid AND NOT t.tgisinternal"
    "   AND t.tgparentid = 0),"
    " (SELECT count(*) FROM pg_policy po WHERE po.polrelid = c.oid),"
    " (SELECT count(*) FROM pg_statistic_ext s WHERE s.stxrelid = c.oid),"
    " c.relrowsecurity, c.relacl IS NOT NULL, pg_get_userbyid(c.relowner) <> current_user"
    " FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
    " LEFT JOIN pg_inherits i ON i.inhrelid = c.oid AND c.relispartition"
    " LEFT JOIN pg_class p ON p.oid = i.inhparent"
    " LEFT JOIN pg_namespace pn ON pn.oid = p.relnamespace"
    " WHERE n.nspname = $1 AND c.relname = $2 AND c.relkind IN ('r', 'p', 'v', 'm', 'f')");

// Stored generated expressions, collations other than the type's, comments.
const QString ColumnsSql = QStringLiteral(
    "SELECT a.attname, CASE WHEN a.attgenerated <> '' THEN pg_get_expr(d.adbin, d.adrelid) END,"
    " CASE WHEN a.attcollation <> t.typcollation"
    "  THEN quote_ident(cn.nspname) || '.' || quote_ident(co.collname) END,"
    " col_description(a.attrelid, a.attnum)"
    " FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid"
    " LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum"
    " LEFT JOIN pg_collation co ON co.oid = a.attcollation"
    " LEFT JOIN pg_namespace cn ON cn.oid = co.collnamespace"
    " WHERE a.attrelid = $1 AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum");

// Constraints of the table itself (not those a partition takes from its table), the key
// first; then indexes that no constraint made, as their text after the table's name.
const QString ConstraintsSql =
    QStringLiteral("SELECT con.conname, con.contype, pg_get_constraintdef(con.oid),"
                   " obj_description(con.oid, 'pg_constraint')"
                   " FROM pg_constraint con WHERE con.conrelid = $1 AND con.conislocal"
                   " AND con.contype IN ('p', 'u', 'x', 'c') ORDER BY con.contype <> 'p', con.oid");

// Lists indexes that no constraint of the table uses and that are not attached to a parent index.
// The second column is pg_get_indexdef's text after a rebuilt "CREATE [UNIQUE ]INDEX name ON [ONLY
// ]schema.table " prefix, for example "USING btree (a, b)". When the text does not start with that
// prefix, the column is null and ReadConstraints lists the index as not recreated.
const QString IndexesSql = QStringLiteral(
    "SELECT i.relname, CASE WHEN left(def, length(prefix)) = prefix"
    "  THEN substr(def, length(prefix) + 1) END, obj_description(i.oid, 'pg_class'),"
    " x.indisunique"
    " FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid"
    " JOIN pg_class c ON c.oid = x.indrelid JOIN pg_namespace n ON n.oid = c.relnamespace,"
    " LATERAL (SELECT pg_get_indexdef(x.indexrelid) AS def,"
    "  format('CREATE %sINDEX %I ON %s%I.%I ', CASE WHEN x.indisunique THEN 'UNIQUE ' END,"
    "   i.relname, CASE WHEN i.relkind = 'I' THEN 'ONLY ' END, n.nspname, c.relname) AS prefix) d"
    " WHERE x.indrelid = $1"
    " AND NOT EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conindid = x.indexrelid"
    "  AND k.conrelid = x.indrelid)"
    " AND NOT EXISTS (SELECT 1 FROM pg_inherits h WHERE h.inhrelid = x.indexrelid)"
    " ORDER BY x.indexrelid");

// Builds a subquery that turns the attribute-number array con.<keys> of relation con.<relation>
// into quoted column names joined by ", ", in array order through WITH ORDINALITY. For example,
// {2,1} on columns 1 id and 2 Name gives "Name", id. A null array unnests to no rows, so
// string_agg gives null.
QString ColumnList(const char* keys, const char* relation) {
    return QStringLiteral("(SELECT string_agg(quote_ident(a.attname), ', ' ORDER BY k.o)"
                          " FROM unnest(con.%1) WITH ORDINALITY k(n, o) JOIN pg_attribute a"
                          " ON a.attrelid = con.%2 AND a.attnum = k.n)")
        .arg(QLatin1String(keys), QLatin1String(relation));
}

// The same names unquoted, as a JSON array.
QString ColumnNames(const char* keys, const char* relation) {
    return QStringLiteral("(SELECT json_agg(a.attname ORDER BY k.o)"
                          " FROM unnest(con.%1) WITH ORDINALITY k(n, o) JOIN pg_attribute a"
                          " ON a.attrelid = con.%2 AND a.attnum = k.n)")
        .arg(QLatin1String(keys), QLatin1String(relation));
}

// Null or malformed text, or a JSON value that is not an array, makes array() empty, so the result
// is an empty list.
QStringList JsonNames(const QString& text) {
    QStringList names;
    for (const QJsonValue& name : QJsonDocument::fromJson(text.toUtf8()).array())
        names << name.toString();
    return names;
}

// Builds a SQL CASE that maps the action code in con.<column> to its clause. For example,
// Action("confdeltype", "DELETE") gives " ON DELETE CASCADE" for 'c'; any code other than r, c, n
// and d gives empty text.
QString Action(const char* column, const char* when) {
    return QStringLiteral("CASE con.%1 WHEN 'r' THEN ' ON %2 RESTRICT' WHEN 'c' THEN"
                          " ' ON %2 CASCADE' WHEN 'n' THEN ' ON %2 SET NULL' WHEN 'd' THEN"
                          " ' ON %2 SET DEFAULT' ELSE '' END")
        .arg(QLatin1String(column), QLatin1String(when));
}

// The columns are: name, local columns, referenced schema, referenced table, referenced columns,
// the option tail, and then the local and referenced names as JSON arrays. The coalesce keeps the
// tail when confdelsetcols is null, because ' (' || null is null. Only keys declared on this table
// itself are read, since conislocal excludes inherited ones.
const QString ForeignKeysSql =
    QStringLiteral("SELECT con.conname, ") + ColumnList("conkey", "conrelid") +
    QStringLiteral(", rn.nspname, r.relname, ") + ColumnList("confkey", "confrelid") +
    QStringLiteral(", CASE con.confmatchtype WHEN 'f' THEN ' MATCH FULL' ELSE '' END || ") +
    Action("confupdtype", "UPDATE") + QStringLiteral(" || ") + Action("confdeltype", "DELETE") +
    QStringLiteral(" || coalesce(' (' || ") + ColumnList("confdelsetcols", "conrelid") +
    QStringLiteral(" || ')', '')"
                   " || CASE WHEN con.condeferrable THEN ' DEFERRABLE' ELSE '' END"
                   " || CASE WHEN con.condeferred THEN ' INITIALLY DEFERRED' ELSE '' END"
                   " || CASE WHEN con.convalidated THEN '' ELSE ' NOT VALID' END, ") +
    ColumnNames("conkey", "conrelid") + QStringLiteral(", ") +
    ColumnNames("confkey", "confrelid") +
    QStringLiteral(" FROM pg_constraint con JOIN pg_class r ON r.oid = con.confrelid"
                   " JOIN pg_namespace rn ON rn.oid = r.relnamespace"
                   " WHERE con.conrelid = $1 AND con.contype = 'f' AND con.conislocal"
                   " ORDER BY con.oid");

// Enum, domain, standalone composite and range types of the columns and the types they
// are made of (array elements, domain bases, fields, subtypes, the range of a multirange),
// deepest first.
const QString TypesSql = QStringLiteral(
    "WITH RECURSIVE used(oid, depth) AS ("
    " SELECT a.atttypid, 0 FROM pg_attribute a"
    " WHERE a.attrelid = $1 AND a.attnum > 0 AND NOT a.attisdropped"
    " UNION"
    " SELECT p.part, u.depth + 1 FROM used u JOIN pg_type t ON t.oid = u.oid"
    " CROSS JOIN LATERAL ("
    "  SELECT t.typelem WHERE t.typlen = -1 AND t.typelem <> 0"
    "  UNION ALL SELECT t.typbasetype WHERE t.typtype = 'd'"
    "  UNION ALL SELECT r.rngsubtype FROM pg_range r WHERE r.rngtypid = t.oid"
    "  UNION ALL SELECT r.rngtypid FROM pg_range r WHERE r.rngmultitypid = t.oid"
    "  UNION ALL SELECT f.atttypid FROM pg_class c JOIN pg_attribute f ON f.attrelid = c.oid"
    "   WHERE c.oid = t.typrelid AND c.relkind = 'c' AND f.attnum > 0 AND NOT f.attisdropped"
    " ) p(part) WHERE p.part <> 0 AND u.depth < 32)"
    " SELECT n.nspname, t.typname, format_type(t.oid, NULL), t.typtype::text,"
    " (SELECT string_agg(quote_literal(l.enumlabel), ', ' ORDER BY l.enumsortorder)"
    "  FROM pg_enum l WHERE l.enumtypid = t.oid),"
    " CASE t.typtype WHEN 'd' THEN format_type(t.typbasetype, t.typtypmod)"
    "  WHEN 'r' THEN format_type(r.rngsubtype, NULL) END,"
    " CASE WHEN t.typtype = 'd' AND t.typcollation <> b.typcollation"
    "  THEN quote_ident(cn.nspname) || '.' || quote_ident(co.collname) END,"
    " t.typdefault, t.typnotnull,"
    " (SELECT string_agg('CONSTRAINT ' || quote_ident(k.conname) || ' '"
    "   || pg_get_constraintdef(k.oid), ' ' ORDER BY k.oid)"
    "  FROM pg_constraint k WHERE k.contypid = t.oid),"
    " t.typrelid,"
    " concat("
    "  (SELECT ', subtype_opclass = ' || quote_ident(on2.nspname) || '.' || quote_ident(o.opcname)"
    "   FROM pg_opclass o JOIN pg_namespace on2 ON on2.oid = o.opcnamespace"
    "   WHERE o.oid = r.rngsubopc AND NOT o.opcdefault),"
    "  (SELECT ', collation = ' || quote_ident(rcn.nspname) || '.' || quote_ident(rc.collname)"
    "   FROM pg_collation rc JOIN pg_namespace rcn ON rcn.oid = rc.collnamespace"
    "   WHERE rc.oid = r.rngcollation AND r.rngcollation <> s.typcollation),"
    "  ', canonical = ' || nullif(r.rngcanonical, 0)::regproc::text,"
    "  ', subtype_diff = ' || nullif(r.rngsubdiff, 0)::regproc::text),"
    " (SELECT m.typname FROM pg_type m WHERE m.oid = r.rngmultitypid)"
    " FROM (SELECT oid, max(depth) AS depth FROM used GROUP BY oid) u"
    " JOIN pg_type t ON t.oid = u.oid JOIN pg_namespace n ON n.oid = t.typnamespace"
    " LEFT JOIN pg_type b ON b.oid = t.typbasetype"
    " LEFT JOIN pg_collation co ON co.oid = t.typcollation"
    " LEFT JOIN pg_namespace cn ON cn.oid = co.collnamespace"
    " LEFT JOIN pg_range r ON r.rngtypid = t.oid"
    " LEFT JOIN pg_type s ON s.oid = r.rngsubtype"
    " WHERE n.nspname NOT IN ('pg_catalog', 'information_schema')"
    "  AND (t.typtype IN ('e', 'd', 'r') OR t.typtype = 'c' AND"
    "   (SELECT c.relkind FROM pg_class c WHERE c.oid = t.typrelid) = 'c')"
    " ORDER BY u.depth DESC, t.oid");

// The fields of a composite type, in order.
const QString AttributesSql = QStringLiteral(
    "SELECT quote_ident(a.attname), format_type(a.atttypid, a.atttypmod),"
    " CASE WHEN a.attcollation <> t.typcollation"
    "  THEN quote_ident(cn.nspname) || '.' || quote_ident(co.collname) END"
    " FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid"
    " LEFT JOIN pg_collation co ON co.oid = a.attcollation"
    " LEFT JOIN pg_namespace cn ON cn.oid = co.collnamespace"
    " WHERE a.attrelid = $1 AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum");

// Sequences that defaults draw from while no column of the table owns them.
const QString SequencesSql = QStringLiteral(
    "SELECT DISTINCT sc.oid::regclass::text, sn.nspname, sc.relname,"
    " format('AS %s INCREMENT BY %s MINVALUE %s MAXVALUE %s START WITH %s CACHE %s %sCYCLE',"
    "  format_type(s.seqtypid, NULL), s.seqincrement, s.seqmin, s.seqmax, s.seqstart,"
    "  s.seqcache, CASE WHEN s.seqcycle THEN '' ELSE 'NO ' END),"
    " ps.last_value"
    " FROM pg_attrdef d"
    " JOIN pg_depend dep ON dep.classid = 'pg_attrdef'::regclass AND dep.objid = d.oid"
    "  AND dep.refclassid = 'pg_class'::regclass"
    " JOIN pg_class sc ON sc.oid = dep.refobjid AND sc.relkind = 'S'"
    " JOIN pg_namespace sn ON sn.oid = sc.relnamespace"
    " JOIN pg_sequence s ON s.seqrelid = sc.oid"
    " LEFT JOIN pg_sequences ps ON ps.schemaname = sn.nspname AND ps.sequencename = sc.relname"
    " WHERE d.adrelid = $1 AND NOT EXISTS (SELECT 1 FROM pg_depend o"
    "  WHERE o.classid = 'pg_class'::regclass AND o.objid = sc.oid"
    "  AND o.refobjid = d.adrelid AND o.refobjsubid = d.adnum AND o.deptype IN ('a', 'i'))");

// Every partition below a partitioned table, parents before their partitions.
const QString PartitionsSql =
    QStringLiteral("SELECT c.relname, p.relname, pg_get_expr(c.relpartbound, c.oid),"
                   " CASE WHEN c.relkind = 'p' THEN pg_get_partkeydef(c.oid) END,"
                   " obj_description(c.oid, 'pg_class')"
                   " FROM pg_partition_tree($1::regclass) t JOIN pg_class c ON c.oid = t.relid"
                   " JOIN pg_class p ON p.oid = t.parentrelid"
                   " WHERE t.level > 0 ORDER BY t.level, c.oid");

// Plural(1, "trigger", "triggers") gives "1 trigger" and Plural(3, ...) gives "3 triggers"; a
// count of 0 takes the plural form.
QString Plural(qsizetype count, const char* one, const char* many) {
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(count == 1 ? one : many);
}
} // namespace

std::shared_ptr<TTableDefinition> TPostgresDefinitionReader::Read(const QString& schema,
                                                                  const QString& table) {
    TPgResult result = FConnection.Exec(TableSql, {schema, table});
    if (result.RowCount() == 0)
        return nullptr;
    auto definition = std::make_shared<TTableDefinition>();
    const QString oid = result.Value(0, 0);
    // Booleans come back as "t" or "f"; anything but "t" counts as false.
    definition->Unlogged = result.Value(0, 1) == QLatin1String("t");
    definition->Comment = result.Value(0, 2);
    definition->PartitionKey = result.Value(0, 3);
    definition->ParentSchema = result.Value(0, 4);
    definition->ParentTable = result.Value(0, 5);
    const int triggers = result.Value(0, 6).toInt();
    const int policies = result.Value(0, 7).toInt();
    const int statistics = result.Value(0, 8).toInt();
    if (triggers > 0)
        definition->NotRecreated << Plural(triggers, "trigger", "triggers");
    // Row security that is enabled is reported even with no policy, as "0 policies (row
    // security)".
    if (policies > 0 || result.Value(0, 9) == QLatin1String("t"))
        definition->NotRecreated << Plural(policies, "policy", "policies") +
                                        QStringLiteral(" (row security)");
    if (statistics > 0)
        definition->NotRecreated << Plural(statistics, "statistics object", "statistics objects");
    // Column 11 is true when the owner is not the current user, and column 10 when the table has
    // an ACL. Ownership is listed before grants.
    if (result.Value(0, 11) == QLatin1String("t"))
        definition->NotRecreated << QStringLiteral("ownership");
    if (result.Value(0, 10) == QLatin1String("t"))
        definition->NotRecreated << QStringLiteral("grants");

    ReadColumns(oid, *definition);
    ReadConstraints(oid, *definition);
    ReadForeignKeys(oid, *definition);
    ReadTypes(oid, *definition);
    ReadSequences(oid, *definition);
    // Only a partitioned table has a partition key, so partitions are read only for it. A table
    // that is itself a partition only records its parent.
    if (!definition->PartitionKey.isEmpty())
        ReadPartitions(oid, *definition);
    return definition;
}

// Fills three maps keyed by column name, setting an entry only for a non-null value. Generated
// gets each generated column's expression; Collations gets a qualified, quoted collation only
// where it differs from the column type's own; ColumnComments gets the comment. Dropped columns
// are skipped.
void TPostgresDefinitionReader::ReadColumns(const QString& oid, TTableDefinition& definition) {
    TPgResult result = FConnection.Exec(ColumnsSql, {oid});
    for (int row = 0; row < result.RowCount(); ++row) {
        const QString name = result.Value(row, 0);
        if (!result.IsNull(row, 1))
            definition.Generated.SetValue(name, result.Value(row, 1));
        if (!result.IsNull(row, 2))
            definition.Collations.SetValue(name, result.Value(row, 2));
        if (!result.IsNull(row, 3))
            definition.ColumnComments.SetValue(name, result.Value(row, 3));
    }
}

// Primary key first, because ORDER BY con.contype <> 'p' sorts false ahead of true; the rest
// follow in oid order, each with the first letter of contype (p, u, x or c) as its kind. Indexes
// are appended as kind 'i' with their unique flag. An index whose text could not be split goes to
// NotRecreated instead.
void TPostgresDefinitionReader::ReadConstraints(const QString& oid, TTableDefinition& definition) {
    TPgResult result = FConnection.Exec(ConstraintsSql, {oid});
    for (int row = 0; row < result.RowCount(); ++row)
        definition.Constraints << TDefinedConstraint{result.Value(row, 0),
                                                     result.Value(row, 1).front(),
                                                     result.Value(row, 2), result.Value(row, 3)};
    result = FConnection.Exec(IndexesSql, {oid});
    for (int row = 0; row < result.RowCount(); ++row) {
        if (result.IsNull(row, 1))
            definition.NotRecreated << QStringLiteral("index ") + result.Value(row, 0);
        else
            definition.Constraints << TDefinedConstraint{
                result.Value(row, 0), QLatin1Char('i'), result.Value(row, 1), result.Value(row, 2),
                result.Value(row, 3) == QLatin1String("t")};
    }
}

// Copies the eight ForeignKeysSql columns in order. The two JSON arrays become lists of unquoted
// column names, kept beside the quoted lists used in SQL text.
void TPostgresDefinitionReader::ReadForeignKeys(const QString& oid, TTableDefinition& definition) {
    TPgResult result = FConnection.Exec(ForeignKeysSql, {oid});
    for (int row = 0; row < result.RowCount(); ++row)
        definition.ForeignKeys << TDefinedForeignKey{
            result.Value(row, 0),           result.Value(row, 1),
            result.Value(row, 2),           result.Value(row, 3),
            result.Value(row, 4),           result.Value(row, 5),
            JsonNames(result.Value(row, 6)), JsonNames(result.Value(row, 7))};
}

// TypesSql starts from the column types and walks through array elements, domain bases, range
// subtypes, the range of a multirange and standalone composite fields, stopping at depth 32. It
// keeps enum, domain, range and standalone composite types outside pg_catalog and
// information_schema. A type reached at several depths keeps its largest, and rows come deepest
// first: a domain over an enum lists the enum (depth 1) before the domain (depth 0).
void TPostgresDefinitionReader::ReadTypes(const QString& oid, TTableDefinition& definition) {
    TPgResult result = FConnection.Exec(TypesSql, {oid});
    for (int row = 0; row < result.RowCount(); ++row) {
        TDefinedType type;
        type.Schema = result.Value(row, 0);
        type.Name = result.Value(row, 1);
        type.SourceText = result.Value(row, 2);
        type.Kind = result.Value(row, 3).front();
        type.Labels = result.Value(row, 4);
        type.BaseType = result.Value(row, 5);
        type.Collation = result.Value(row, 6);
        type.Default = result.Value(row, 7);
        type.NotNull = result.Value(row, 8) == QLatin1String("t");
        type.Checks = result.Value(row, 9);
        if (type.Kind == QLatin1Char('c')) {
            // The fields of a composite type are read by its relation oid, column 10.
            const TPgResult fields = FConnection.Exec(AttributesSql, {result.Value(row, 10)});
            for (int field = 0; field < fields.RowCount(); ++field)
                type.Attributes << TDefinedAttribute{fields.Value(field, 0), fields.Value(field, 1),
                                                     fields.Value(field, 2)};
        }
        // Range options arrive as a run of ", name = value" parts: a non-default operator class, a
        // collation other than the subtype's, and the canonical and subtype_diff functions. concat
        // skips the null parts, so a plain range gives empty text.
        type.RangeOptions = result.Value(row, 11);
        type.MultirangeName = result.Value(row, 12);
        definition.Types << type;
    }
}

// Finds sequences that column defaults depend on. A sequence is skipped when it has an auto or
// internal dependency on the very column whose default uses it. DISTINCT folds a sequence used by
// several defaults into one row. Column 0 is the sequence as regclass text, which the writer
// searches for in defaults. Column 4 is last_value from pg_sequences, which may be null.
void TPostgresDefinitionReader::ReadSequences(const QString& oid, TTableDefinition& definition) {
    TPgResult result = FConnection.Exec(SequencesSql, {oid});
    for (int row = 0; row < result.RowCount(); ++row)
        definition.Sequences << TDefinedSequence{result.Value(row, 1), result.Value(row, 2),
                                                 result.Value(row, 0), result.Value(row, 3),
                                                 result.Value(row, 4)};
}

// pg_partition_tree lists the whole tree. level > 0 drops the table itself, and ordering by level
// puts every parent before its partitions. Each row gives the name, the parent name, the bound
// text, a partition key when the partition is partitioned again, and the comment.
void TPostgresDefinitionReader::ReadPartitions(const QString& oid, TTableDefinition& definition) {
    TPgResult result = FConnection.Exec(PartitionsSql, {oid});
    for (int row = 0; row < result.RowCount(); ++row)
        definition.Partitions << TDefinedPartition{result.Value(row, 0), result.Value(row, 1),
                                                   result.Value(row, 2), result.Value(row, 3),
                                                   result.Value(row, 4)};
}
