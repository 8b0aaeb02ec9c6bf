/*
 * Holds the kind of copy as four strings kept under four keys of one INI section, and derives from
 * them the source and destination types and the shape of the copy. Completed fills an empty
 * SourceType or DestType by splitting ConvertType at its first "To". IsSingleItem, IsManyToOne and
 * IsManyToMany only look for "Set" in SourceType and DestType, so an empty type counts as a single
 * item. SaveToFile writes the keys between one BeginUpdate and EndUpdate; LoadFromFile reads them
 * back with empty defaults.
 */
#include "session/UConvertTypeOptions.h"

#include "app/UMyIniFile.h"

namespace {
// The marker of a set type. The tests use contains, so "Set" anywhere in a type counts, while
// ItemTypeOf cuts at its first occurrence.
const QString SetText = QStringLiteral("Set");
} // namespace

TConvertTypeOptions::TConvertTypeOptions(QString convertType, QString sourceType, QString destType,
                                         QString sourceStoreType)
    : ConvertType(std::move(convertType)), SourceType(std::move(sourceType)),
      DestType(std::move(destType)), SourceStoreType(std::move(sourceStoreType)) {}

void TConvertTypeOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile ini(fileName);
    ini.BeginUpdate();
    ini.WriteString(section, QStringLiteral("ConvertType"), ConvertType);
    ini.WriteString(section, QStringLiteral("SourceType"), SourceType);
    ini.WriteString(section, QStringLiteral("DestType"), DestType);
    ini.WriteString(section, QStringLiteral("SourceStoreType"), SourceStoreType);
    ini.EndUpdate();
}

void TConvertTypeOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini(fileName);
    ConvertType = ini.ReadString(section, QStringLiteral("ConvertType"), {});
    SourceType = ini.ReadString(section, QStringLiteral("SourceType"), {});
    DestType = ini.ReadString(section, QStringLiteral("DestType"), {});
    SourceStoreType = ini.ReadString(section, QStringLiteral("SourceStoreType"), {});
}

bool TConvertTypeOptions::SameAs(const TDataConvertModel& other) const {
    const auto& that = CheckedCast<const TConvertTypeOptions>(other);
    return ConvertType == that.ConvertType && SourceType == that.SourceType &&
           DestType == that.DestType && SourceStoreType == that.SourceStoreType;
}

std::pair<QString, QString> TConvertTypeOptions::SplitConvertType(const QString& convertType) {
    // The search is case-sensitive. Example: "TableSetToTable" finds "To" at 8, giving "TableSet"
    // and mid(10) "Table"; "TableToTable" finds it at 5, giving "Table" and "Table".
    const qsizetype to = convertType.indexOf(QStringLiteral("To"));
    if (to < 0)
        return {};
    return {convertType.left(to), convertType.mid(to + 2)};
}

QString TConvertTypeOptions::ItemTypeOf(const QString& setType) {
    const qsizetype set = setType.indexOf(SetText);
    // Example: "TableSet" finds "Set" at 5 and gives "Table". A type without "Set" comes back
    // unchanged.
    return set < 0 ? setType : setType.left(set);
}

TConvertTypeOptions TConvertTypeOptions::Completed() const {
    // Only the copy is filled in, and only where a field is empty; a type that was set explicitly
    // wins over the split.
    TConvertTypeOptions copy(ConvertType, SourceType, DestType, SourceStoreType);
    const auto [source, dest] = SplitConvertType(ConvertType);
    if (copy.SourceType.isEmpty())
        copy.SourceType = source;
    if (copy.DestType.isEmpty())
        copy.DestType = dest;
    return copy;
}

// A single source with a set destination fits none of the three tests.
bool TConvertTypeOptions::IsSingleItem() const {
    return !SourceType.contains(SetText) && !DestType.contains(SetText);
}

bool TConvertTypeOptions::IsManyToOne() const {
    return SourceType.contains(SetText) && !DestType.contains(SetText);
}

bool TConvertTypeOptions::IsManyToMany() const {
    return SourceType.contains(SetText) && DestType.contains(SetText);
}

QString TConvertTypeOptions::ItemNoun() const {
    // These are exact, case-sensitive matches. Any other source type, including an empty one,
    // gives "files".
    if (SourceType == QLatin1String("TableSet"))
        return QStringLiteral("tables");
    if (SourceType == QLatin1String("MongoCollectionSet"))
        return QStringLiteral("collections");
    return QStringLiteral("files");
}

QString TConvertTypeOptions::Description() const {
    return QStringLiteral("ConvertType: %1, SourceType: %2, DestType: %3, SourceStoreType: %4")
        .arg(ConvertType, SourceType, DestType, SourceStoreType);
}
