/*
 * Destination options for one table: the table name, the load type, the update key and an optional
 * SQL file with its encoding, all kept in one INI section. The load type is written as its index
 * in LoadTypeNames and read back from either an index or a name. The update key is written only
 * for Update and Upsert. LoadFromFile ends by checking the encoding, so a bad value raises while
 * loading.
 */
#include "session/UDestTableOptions.h"

#include "app/UException.h"
#include "app/UMyIniFile.h"
#include "platform/UTextEncoding.h"
#include "session/USessionText.h"

const QStringList& TDestTableOptions::LoadTypeNames() {
    // The order is what files store: 0 Append, 1 Replace, 2 Update, 3 Upsert. Reordering the list
    // changes what saved numbers mean.
    static const QStringList names{QStringLiteral("Append"), QStringLiteral("Replace"),
                                   QStringLiteral("Update"), QStringLiteral("Upsert")};
    return names;
}

bool TDestTableOptions::UsesUpdateKey() const {
    return LoadType == QLatin1String("Update") || LoadType == QLatin1String("Upsert");
}

void TDestTableOptions::SaveToFile(const QString& fileName, const QString& section) {
    // An empty load type is saved as Replace, and becomes it.
    if (LoadType.isEmpty())
        LoadType = LoadTypeNames()[1];
    TMyIniFile ini(fileName);
    ini.BeginUpdate();
    ini.WriteString(section, QStringLiteral("DestTable"), TableName);
    // A name outside the list, kept from loading, has no index, so no LoadType key is written for
    // it.
    const qsizetype loadType = LoadTypeNames().indexOf(LoadType);
    if (loadType >= 0)
        ini.WriteInteger(section, QStringLiteral("LoadType"), int(loadType));
    if (UsesUpdateKey())
        ini.WriteString(section, QStringLiteral("UpdateKey"), UpdateKey);
    ini.WriteString(section, QStringLiteral("SaveToSqlFile"), SqlFile);
    ini.WriteString(section, QStringLiteral("SqlToSqlEncoding"), SqlFileEncoding);
    ini.EndUpdate();
}

void TDestTableOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini(fileName);
    TableName =
        ReadWithFallback(ini, section, QStringLiteral("DestTable"), QStringLiteral("Table"));
    // A number (or name) that names no load type is kept as written, to be refused
    // with that text before the copy.
    QString loadType = ini.ReadString(section, QStringLiteral("LoadType"), {});
    // A missing key reads as 0, which is Append.
    if (loadType.isEmpty())
        loadType = QStringLiteral("0");
    const std::optional<int> number = TIniFile::ParseInteger(loadType);
    // Example: "3" gives Upsert. "7" or "-1" go to the name branch and stay as written.
    if (number && *number >= 0 && *number < LoadTypeNames().size()) {
        LoadType = LoadTypeNames()[*number];
    } else {
        LoadType = loadType;
        // A case-insensitive match turns "upsert" into "Upsert"; any other text stays as it was
        // read.
        for (const QString& name : LoadTypeNames())
            if (name.compare(loadType, Qt::CaseInsensitive) == 0)
                LoadType = name;
    }
    UpdateKey = ini.ReadString(section, QStringLiteral("UpdateKey"), {});
    SqlFile = ini.ReadString(section, QStringLiteral("SaveToSqlFile"), {});
    SqlFileEncoding = ini.ReadString(section, QStringLiteral("SqlToSqlEncoding"), {});
    CheckSqlFileEncoding();
}

void TDestTableOptions::CheckSqlFileEncoding() const {
    // The encoding is checked only when an SQL file is named; with no file name any encoding text
    // passes.
    if (SqlFile.isEmpty() || TTextEncoding::Find(SqlFileEncoding))
        return;
    throw TException(QStringLiteral("Session key \"SqlToSqlEncoding\": \"%1\" is no encoding "
                                    "known here (UTF-8, UTF-8 + BOM, Unicode, latin1, "
                                    "windows-1252, ...).")
                         .arg(SqlFileEncoding));
}

bool TDestTableOptions::SameAs(const TDataConvertModel& other) const {
    const auto& that = CheckedCast<const TDestTableOptions>(other);
    // All five stored values must be equal.
    return TableName == that.TableName && LoadType == that.LoadType &&
           UpdateKey == that.UpdateKey && SqlFile == that.SqlFile &&
           SqlFileEncoding == that.SqlFileEncoding;
}
