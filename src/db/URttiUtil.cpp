/*
 * Creates objects by qualified class name and turns database type texts into class prefixes and
 * class names. RegisterCreator fills a map of creators, and CreateObject and CreateComponent reach
 * it through Find. Find first runs RegisterCoreClasses once, then logs and throws TException for a
 * name with no entry. GetQualifiedClassName builds the keys creators are stored under:
 * "PostgreSQL" with "Query" gives the prefix "Postgres" and the key
 * "UPostgresQuery.TPostgresQuery".
 */
#include "db/URttiUtil.h"

#include "app/UClassInit.h"
#include "app/ULogger.h"

#include <map>
#include <mutex>

namespace {

struct TEntry {
    bool IsComponent = false;
    TRttiUtil::TCreator Creator;
};

// A function-local static, so the map exists before any registration, even one made during static
// initialization.
std::map<QString, TEntry>& Entries() {
    static std::map<QString, TEntry> entries;
    return entries;
}

const TEntry& Find(const QString& qualifiedName) {
    // The core registrations happen before the first lookup, whoever looks first.
    static std::once_flag registered;
    std::call_once(registered, RegisterCoreClasses);
    const auto found = Entries().find(qualifiedName);
    if (found == Entries().end()) {
        const QString message = QStringLiteral("Can not find class type: ") + qualifiedName;
        TLog::GetLogger().Error(message);
        throw TException(message);
    }
    return found->second;
}

} // namespace

QString GetClassPrefix(const QString& text) {
    static const std::pair<const char*, const char*> prefixes[] = {
        {"postgres", "Postgres"}, {"sql server", "MsSql"}, {"mysql", "Mysql"},
        {"sqlite", "Sqlite"},     {"dbf", "DBF"},
    };
    const QString lower = text.toLower();
    // A case-insensitive substring test in list order, so "sql server" needs its blank. Unmatched
    // text comes back unchanged, in its own case.
    for (const auto& [part, prefix] : prefixes) {
        if (lower.contains(QLatin1String(part)))
            return QString::fromLatin1(prefix);
    }
    return text;
}

QString GetProviderName(const QString& prefix) {
    static const std::map<QString, QString> providers = {
        {QStringLiteral("MsSql"), QStringLiteral("SQL Server")},
        {QStringLiteral("Mysql"), QStringLiteral("MySQL")},
        {QStringLiteral("Postgres"), QStringLiteral("PostgreSQL")},
        {QStringLiteral("Sqlite"), QStringLiteral("SQLite")},
    };
    const auto found = providers.find(prefix);
    // Prefixes without a provider name, such as "DBF", come back as they are.
    return found == providers.end() ? prefix : found->second;
}

QString GetTypeFromCode(const QString& code) {
    static const std::map<QString, QString> types = {
        {QStringLiteral("My"), QStringLiteral("Mysql")},
        {QStringLiteral("Ora"), QStringLiteral("Oracle")},
        {QStringLiteral("PG"), QStringLiteral("Postgres")},
        {QStringLiteral("Sql"), QStringLiteral("MsSql")},
        {QStringLiteral("Mdb"), QStringLiteral("Access")},
    };
    const auto found = types.find(code);
    // Exact, case-sensitive codes: "PG" gives "Postgres", while "pg" stays "pg".
    return found == types.end() ? code : found->second;
}

QString GetQualifiedClassName(const QString& text, const QString& suffix) {
    return QualifiedNameOfClass(QLatin1Char('T') + GetClassPrefix(text) + suffix);
}

QString QualifiedNameOfClass(const QString& className) {
    // Drops the first character whatever it is: "TMsSqlQuery" gives "UMsSqlQuery.TMsSqlQuery".
    return QLatin1Char('U') + className.mid(1) + QLatin1Char('.') + className;
}

void TRttiUtil::RegisterCreator(const QString& qualifiedName, bool isComponent, TCreator creator) {
    // Registering a name again replaces its earlier entry.
    Entries()[qualifiedName] = TEntry{isComponent, std::move(creator)};
}

bool TRttiUtil::IsRegistered(const QString& qualifiedName) {
    // Does not go through Find, so before the first creation the core classes may not be
    // registered yet and report false.
    return Entries().contains(qualifiedName);
}

std::unique_ptr<TObject> TRttiUtil::CreateObject(const QString& qualifiedName) {
    return Find(qualifiedName).Creator();
}

std::unique_ptr<TObject> TRttiUtil::CreateComponent(const QString& qualifiedName) {
    const TEntry& entry = Find(qualifiedName);
    std::unique_ptr<TObject> object = entry.Creator();
    // The object is created before the check; when the exception leaves, the unique_ptr destroys
    // it.
    if (!entry.IsComponent) {
        throw TException(CastErrorMessage(QStringLiteral("TObject"), QStringLiteral("TComponent"),
                                          object->ClassName()));
    }
    return object;
}
