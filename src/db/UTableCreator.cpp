/*
 * Builds and runs the statements that create a table from its description: the create table
 * statement, extra table statements, index statements and statements to run after loading.
 * BuildSql makes unique column names, writes one line per field through ColumnLine, and adds a
 * primary key constraint unless an auto-increment clause already declared one. It also writes one
 * index statement per described index, leaving out an index that repeats the key. Many methods
 * here give default answers (type as given, no suffix, 255-character names) that the rest of the
 * code can ask of a dialect. Execute runs everything through the executor set by SetExecutor, and
 * CreateTable stops before the indexes. Name cleaning and checking share the character lists that
 * Initialize fills.
 */
#include "db/UTableCreator.h"

#include "app/UException.h"
#include "app/UConfigSettings.h"
#include "app/ULogger.h"
#include "db/UDBHelper.h"
#include "db/USqlExecutor.h"
#include "db/UTableInfo.h"

#include <QHash>
#include <QSet>

namespace {
QString Lit(const char* text) {
    return QString::fromLatin1(text);
}

// The column names of an index's list ("a,b") as a set.
QSet<QString> ColumnSet(const QString& columns) {
    QSet<QString> set;
    for (const QString& column : columns.split(QLatin1Char(',')))
        set.insert(column.trimmed());
    return set;
}
} // namespace

TTableCreator::TTableCreator() = default;
TTableCreator::~TTableCreator() = default;

// Has to run before any other method, since they use FHelper and the character lists.
void TTableCreator::Initialize() {
    FillDataTypes();
    FillNoKeyTypes();
    QuoteChars = {Lit("\""), Lit("["), Lit("]")};
    ForbiddenChars = {Lit("("), Lit(")"), Lit("'"), Lit("#"), Lit("$")};
    SeparatorChars = {Lit(" "), Lit("\t"), Lit("|"), Lit("/"), Lit("."), Lit(","),
                      Lit(";"), Lit(":"), Lit("-"), Lit("+"), Lit("<br/>"), Lit("<br>")};
    // The full-width parentheses U+FF08 and U+FF09, which CleanName turns into "_" like the
    // separators.
    WideBrackets = {QString(QChar(0xFF08)), QString(QChar(0xFF09))};
    FHelper = CreateHelper();
    // Built from DefaultType before a configured default replaces it, so it holds the default type
    // as it was before this call.
    FieldTypeModes = {DefaultType.toLower(), FHelper->GetClobTypeName().toLower()};
    if (QString configured = TConfigSettings::DefaultFieldType(); !configured.isEmpty())
        DefaultType = configured;
}

void TTableCreator::BeforeExecute() {}
void TTableCreator::AfterExecute() {}

QString TTableCreator::GetFullTableName() const {
    return FHelper->GetFullTableName(FTableInfo->Schema, FTableInfo->TableName);
}

QString TTableCreator::GetColumnType(const QString& type) const { return type; }
QString TTableCreator::GetTableSuffix() const { return {}; }
bool TTableCreator::IndexNamesPerTable() const { return true; }
void TTableCreator::SetExecutor(TSqlExecutor* executor) { FExecutor = executor; }
int TTableCreator::GetMaxTableNameLength() const { return 255; }
int TTableCreator::GetMaxFieldNameLength() const { return 255; }
QString TTableCreator::NormalizeName(const QString& name) const { return name; }
bool TTableCreator::SupportsAutoIncrement() const { return false; }
bool TTableCreator::SupportsDefault() const { return true; }
bool TTableCreator::SupportsNotNull() const { return true; }
bool TTableCreator::SupportsIndexes() const { return true; }
QString TTableCreator::GetDefaultCheckSql(const QString&) const { return {}; }
QStringList TTableCreator::GetAfterLoadSqls() const { return {}; }
void TTableCreator::CreatePrerequisites() {}
bool TTableCreator::BuildDefinedSql() { return false; }
void TTableCreator::CreateDefinedIndexes() {}

// Example: table "Order Items-x" gives "pk_OrderItems_x", cut to the field name limit.
QString TTableCreator::KeyName() const {
    QString name = FTableInfo->TableName;
    name.remove(QLatin1Char(' ')).replace(QLatin1Char('-'), QLatin1Char('_'));
    return (Lit("pk_") + name).left(GetMaxFieldNameLength());
}

// Clears and refills Sql and the statement lists on each call, so calling it again does not add
// statements twice.
void TTableCreator::BuildSql() {
    if (!FTableInfo)
        throw TException(Lit("TTableCreator.BuildSql: no table description"));
    // Has to come before ColumnLine, which reads UniqueFieldNames by field index.
    MakeUniqueFieldNames();
    IndexSqls.clear();
    AfterLoadSqls.clear();
    TableSqls.clear();
    // When BuildDefinedSql answers true, Sql and the lists are left as it made them; the default
    // answers false.
    if (BuildDefinedSql())
        return;
    Sql = Lit("create table ") + GetFullTableName() + Lit(" (\r\n");
    QStringList keyFields;
    bool keyDeclared = false;
    for (qsizetype i = 0; i < FTableInfo->FieldNames.size(); ++i)
        Sql += ColumnLine(i, keyFields, keyDeclared);

    // The constraint line ends the column list after the last line's comma. Without a constraint,
    // trimming drops the last CRLF so that its trailing comma can be cut.
    if (!keyFields.isEmpty() && !keyDeclared) {
        Sql += Lit("CONSTRAINT ") + FHelper->QuoteName(KeyName()) + Lit(" PRIMARY KEY(") +
               keyFields.join(QLatin1Char(',')) + QLatin1Char(')');
    } else {
        Sql = Sql.trimmed();
        if (Sql.endsWith(QLatin1Char(',')))
            Sql.chop(1);
    }
    Sql += Lit("\r\n)") + GetTableSuffix();

    // An index on exactly the key's columns repeats the key.
    QSet<QString> keySet;
    // The key set uses the description's field names, the same names the index column lists are
    // compared with.
    for (const QString& field : FTableInfo->FieldNames)
        if (FTableInfo->PrimaryKeys.BoolValue(field))
            keySet.insert(field);
    QStringList usedNames;
    for (qsizetype i = 0; i < FTableInfo->IndexColumns.Count(); ++i) {
        const QString index = FTableInfo->IndexColumns.Name(i);
        const QString columns = FTableInfo->IndexColumns.ValueAt(i);
        // Column lists are compared as sets of trimmed names, so "b, a" matches a key on a and b.
        // When there is no key, no index is skipped.
        if (!keySet.isEmpty() && ColumnSet(columns) == keySet)
            continue;
        // Passing the names given so far lets IndexName change a repeated name.
        QString name = IndexName(index, usedNames);
        usedNames << name;
        QStringList quoted;
        for (const QString& column : columns.split(QLatin1Char(',')))
            quoted << FHelper->QuoteName(column.trimmed());
        // Only the exact text "UNIQUE" makes the index unique.
        bool unique = FTableInfo->IndexTypes.Value(index) == QLatin1String("UNIQUE");
        IndexSqls << Lit("create ") + (unique ? Lit("unique ") : QString()) + Lit("index ") +
                         FHelper->QuoteName(name) + Lit(" on ") + GetFullTableName() + Lit(" (") +
                         quoted.join(QLatin1Char(',')) + QLatin1Char(')');
    }
}

// Example: fields a, a, a become a, a_2, a_3. A name longer than the limit is cut first, so two
// long names sharing their first maxLength characters also collide.
void TTableCreator::MakeUniqueFieldNames() {
    UniqueFieldNames.clear();
    const int maxLength = GetMaxFieldNameLength();
    QSet<QString> used;
    // The next number to try for a stem, so that many repeats of one name cost no
    // more than one look-up each.
    QHash<QString, int> nextNumber;
    // Iterated by value, because the name is cut and given a suffix without changing the
    // description.
    for (QString name : FTableInfo->FieldNames) {
        if (name.size() > maxLength)
            name.truncate(maxLength);
        if (used.contains(name)) {
            // Removing two characters leaves room for a one-digit suffix such as "_2" within the
            // limit.
            if (name.size() == maxLength)
                name.chop(2);
            auto next = nextNumber.find(name);
            if (next == nextNumber.end())
                next = nextNumber.insert(name, 2);
            int& n = next.value();
            // n refers into the hash, so the next repeat of the same stem starts where this search
            // stopped.
            while (used.contains(name + QLatin1Char('_') + QString::number(n)))
                ++n;
            name += QLatin1Char('_') + QString::number(n);
        }
        used.insert(name);
        UniqueFieldNames << name;
    }
}

// The field's facts are looked up by its name in the description; the statement
// carries the name made unique.
QString TTableCreator::ColumnLine(qsizetype index, QStringList& keyFields, bool& keyDeclared) {
    // Every fact about the field is looked up by this source name, while the statement uses the
    // unique name.
    const QString source = FTableInfo->FieldNames[index];
    CurrentField = TFieldInfo();
    CurrentField.FieldName = UniqueFieldNames[index];
    CurrentField.DataType = FTableInfo->FieldTypes.Value(source).trimmed();
    // A field with no type, or only spaces, gets DefaultType.
    if (CurrentField.DataType.isEmpty())
        CurrentField.DataType = DefaultType;
    CurrentField.PrimaryKey = FTableInfo->PrimaryKeys.BoolValue(source);
    // A key column is always written as not null.
    CurrentField.NotNull = FTableInfo->NotNulls.BoolValue(source) || CurrentField.PrimaryKey;
    CurrentField.AutoIncrement = FTableInfo->AutoIncrements.BoolValue(source);
    CurrentField.DefaultValue = FTableInfo->DefaultValues.Value(source).trimmed();

    QString line = FHelper->QuoteName(CurrentField.FieldName) + QLatin1Char(' ') +
                   GetColumnType(CurrentField.DataType);
    if (!CurrentField.DefaultValue.isEmpty())
        line += GetDefaultClause();
    if (CurrentField.NotNull)
        line += Lit(" not null ");
    if (CurrentField.AutoIncrement) {
        QString clause = GetAutoIncrementClause();
        // When the auto-increment clause already contains PRIMARY KEY, BuildSql writes no separate
        // constraint.
        keyDeclared = keyDeclared || clause.toUpper().contains(Lit("PRIMARY KEY"));
        line += clause;
    }
    if (CurrentField.PrimaryKey)
        keyFields << FHelper->QuoteName(CurrentField.FieldName);
    // Asked once per field while CurrentField holds that field; the default adds nothing.
    AfterLoadSqls << GetAfterLoadSqls();
    // Every line ends with a comma; BuildSql removes the last one or follows it with the
    // constraint.
    return line + Lit(",\r\n");
}

// When index names are not kept per table, the table name is appended unless the name already ends
// with it (ignoring case). Spaces are removed and dots become "_".
QString TTableCreator::IndexName(const QString& index, const QStringList& usedNames) const {
    QString name = index;
    const QString table = FTableInfo->TableName;
    if (!IndexNamesPerTable() && !name.endsWith(table, Qt::CaseInsensitive))
        name += QLatin1Char('_') + table;
    name.remove(QLatin1Char(' '));
    name = name.left(GetMaxFieldNameLength()).replace(QLatin1Char('.'), QLatin1Char('_'));
    // A repeated name loses its last three characters and takes _0, _1, … up to _99 until it is
    // free. Example: a second "ix_name" becomes "ix_n_0". Names of three characters or fewer are
    // left unchanged.
    if (name.size() > 3 && usedNames.contains(name)) {
        const QString stem = name.left(name.size() - 3);
        for (int n = 0; n < 100 && usedNames.contains(name); ++n)
            name = stem + QLatin1Char('_') + QString::number(n);
    }
    return name;
}

// Runs every statement even after one answers false, and answers true only when all of them did.
bool TTableCreator::RunStatements(const QStringList& statements) {
    bool ok = true;
    for (const QString& statement : statements) {
        try {
            ok = FExecutor->Execute(statement) && ok;
        } catch (const TException& e) {
            // The failing statement's text goes before the message, and the SQL state is kept.
            throw TException(statement + Lit("\r\n") + e.Message(), e.SqlState());
        }
    }
    return ok;
}

// The table, index and after-load statements run only after a successful create; their answers are
// not checked, but errors they raise propagate and skip AfterExecute.
bool TTableCreator::Execute() {
    BuildSql();
    BeforeExecute();
    bool ok = RunStatements({Sql});
    if (ok) {
        RunStatements(TableSqls);
        CreateIndexes();
        RunStatements(AfterLoadSqls);
    }
    AfterExecute();
    return ok;
}

// Leaves the index and after-load statements for CreateIndexes and RunAfterLoadSqls to run later.
bool TTableCreator::CreateTable() {
    BuildSql();
    BeforeExecute();
    bool ok = RunStatements({Sql});
    if (ok)
        RunStatements(TableSqls);
    AfterExecute();
    return ok;
}

void TTableCreator::CreateIndexes() {
    RunStatements(IndexSqls);
    CreateDefinedIndexes();
}

void TTableCreator::RunAfterLoadSqls() {
    RunStatements(AfterLoadSqls);
}

// For each field default that the dialect can check, runs the check statement. When the check
// raises, the default is cleared in the description so BuildSql writes none for it, and a warning
// is logged. The default GetDefaultCheckSql answers empty, so nothing runs.
void TTableCreator::DropDefaultsTargetLacks() {
    if (!FTableInfo || !FExecutor)
        return;
    for (const QString& field : FTableInfo->FieldNames) {
        const QString value = FTableInfo->DefaultValues.Value(field).trimmed();
        const QString check = value.isEmpty() ? QString() : GetDefaultCheckSql(value);
        if (check.isEmpty())
            continue;
        try {
            FExecutor->Execute(check);
        } catch (const TException& e) {
            FTableInfo->DefaultValues.SetValue(field, QString());
            TLog::GetLogger().Log(LOG_WARN, Lit("TTableCreator.DropDefaultsTargetLacks: ") +
                                                FTableInfo->TableName + QLatin1Char('.') + field +
                                                Lit(": default ") + value +
                                                Lit(" left out: ") + e.Message());
        }
    }
}

// Lists the statements in the order Execute runs them, each followed by CRLF.
QString TTableCreator::GetSql() const {
    QString text = Sql + Lit("\r\n");
    for (const QString& statement : TableSqls + IndexSqls + AfterLoadSqls)
        text += statement + Lit("\r\n");
    return text;
}

QString TTableCreator::CleanTableName(const QString& name) const {
    return CleanName(name, GetMaxTableNameLength(), false);
}

QString TTableCreator::CleanFieldName(const QString& name) const {
    return CleanName(name, GetMaxFieldNameLength(), true);
}

namespace {
// Field names of nested sources: "a.b.c" keeps only "c", while a plural part
// followed by its singular ("orders.order") keeps both.
QString ApplyDottedPath(QString name) {
    // Example: "a.b.c" becomes "c", since each part is cut away with its dot. In "orders.order"
    // the first part equals the next one plus "s", so it is not cut.
    const QStringList parts = name.split(QLatin1Char('.'));
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QString& part = parts[i];
        const QString& next = parts[i + 1];
        if (part == next + QLatin1Char('s')) {
            qsizetype dash = part.indexOf(QLatin1Char('-'));
            if (dash >= 0 && part.mid(dash + 1).startsWith(next))
                name.replace(part, part.left(dash));
        } else {
            qsizetype at = name.indexOf(part + QLatin1Char('.'));
            if (at >= 0)
                name.remove(0, at + part.size() + 1);
        }
    }
    return name;
}
} // namespace

// Quote and forbidden characters are removed before the dotted path is cut, and separators, "."
// among them, become "_" only after that. Example: field " \"a.b c\" " becomes "b_c", while table
// name "a.b" becomes "a_b".
QString TTableCreator::CleanName(const QString& name, int maxLength, bool isField) const {
    QString clean = name.trimmed();
    for (const QString& c : QuoteChars + ForbiddenChars)
        clean.remove(c);
    if (isField)
        clean = ApplyDottedPath(clean);
    for (const QString& c : SeparatorChars + WideBrackets)
        clean.replace(c, Lit("_"));
    // Cut after replacing, so the replacements count toward the limit; NormalizeName has the last
    // word.
    if (clean.size() > maxLength)
        clean.truncate(maxLength);
    return NormalizeName(clean);
}

// Answers empty text when the name passes. A name that is too long is reported before its
// characters are checked, and each character found is listed once followed by a space; because "."
// is a separator, dotted names fail.
QString TTableCreator::CheckName(const QString& name, int maxLength, const QString& what) const {
    if (name.size() > maxLength)
        return what + Lit(" length can not > ") + QString::number(maxLength) + QLatin1Char('.');
    QString found;
    for (const QString& c : ForbiddenChars + SeparatorChars)
        if (name.contains(c))
            found += c + QLatin1Char(' ');
    if (found.isEmpty())
        return {};
    return what + Lit(" can not contain char \" ") + found + Lit(" \".");
}

QString TTableCreator::CheckTableName(const QString& name) const {
    return CheckName(name, GetMaxTableNameLength(), Lit("Table Name"));
}

QString TTableCreator::CheckFieldName(const QString& name) const {
    return CheckName(name, GetMaxFieldNameLength(), Lit("Field Name"));
}

QString TTableCreator::CheckIndexName(const QString& name) const {
    return CheckName(name, GetMaxFieldNameLength(), Lit("Index Name"));
}
