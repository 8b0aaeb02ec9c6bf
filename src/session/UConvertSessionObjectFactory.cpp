/*
 * Maps session kinds to what a session of each kind is made of. A derived factory fills an
 * extension list, per-kind file settings and two tables of role, then type, to class name through
 * Register; lookups turn a source or destination type and role into a registry name and create the
 * object by that name. LoadSession reads the kind from the first options section present in the
 * file, falls back to the extension, and builds the session with its kind's setting before the
 * session reads the file. The set and item-map builders choose single-item, many-to-one or
 * many-to-many parts from the kind and throw for any other.
 */
#include "session/UConvertSessionObjectFactory.h"

#include "app/UMyIniFile.h"
#include "db/URttiUtil.h"
#include "engine/ULogConvertOutputer.h"
#include "session/U1ItemDestSetOptions.h"
#include "session/U1ItemSourceSetOptions.h"
#include "session/U1To1ItemMapOptions.h"
#include "session/UConvertSession.h"
#include "session/UConvertSessionExecutor.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestOptions.h"
#include "session/UDestSetContainOptions.h"
#include "session/UNItemDestSetOptions.h"
#include "session/UNItemSourceSetOptions.h"
#include "session/UNTo1ItemMapOptions.h"
#include "session/UNToNItemMapOptions.h"
#include "session/USourceOptions.h"
#include "session/USourceSetChoiceOptions.h"

#include <QFileInfo>

namespace {
// The sections a session file may keep its kind in, in order of preference.
const char* const KindSections[] = {"Load", "Unload", "Import", "Export", "Convert"};
} // namespace

TConvertSessionObjectFactory::TConvertSessionObjectFactory() = default;
TConvertSessionObjectFactory::~TConvertSessionObjectFactory() = default;

void TConvertSessionObjectFactory::Register() {
    // The four registrations run in this order on every Register call.
    RegisterExtensions();
    RegisterSessionSettings();
    RegisterForms();
    RegisterClasses();
}

void TConvertSessionObjectFactory::RegisterExtension(const QString& extension,
                                                     const QString& convertType) {
    // Appended without a duplicate check; GetConvertTypeByExtension returns the first match.
    FExtensions.append({extension, convertType});
}

void TConvertSessionObjectFactory::RegisterSessionSetting(const QString& convertType,
                                                          const TSessionFileSetting& setting) {
    // A second setting for the same kind replaces the first.
    FSessionFileSettings.insert(convertType, setting);
}

bool TConvertSessionObjectFactory::IsSessionFile(const QString& fileName) const {
    // The suffix is what follows the last dot, so "job.x.abc" is looked up as ".abc"; a name
    // without a dot is no session file.
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty())
        return false;
    return !GetConvertTypeByExtension(QLatin1Char('.') + suffix).isEmpty();
}

QString TConvertSessionObjectFactory::GetConvertTypeByExtension(const QString& extension) const {
    // A linear scan in registration order with exact, case-sensitive comparison.
    for (const auto& [ext, convertType] : FExtensions)
        if (ext == extension)
            return convertType;
    return {};
}

const TSessionFileSetting*
TConvertSessionObjectFactory::GetSessionFileSetting(const QString& convertType) const {
    const auto found = FSessionFileSettings.constFind(convertType);
    // The pointer goes into the factory's own map; no copy is made.
    return found == FSessionFileSettings.constEnd() ? nullptr : &found.value();
}

std::unique_ptr<TConvertSession>
TConvertSessionObjectFactory::LoadSession(const QString& fileName) {
    auto options = std::make_unique<TConvertTypeOptions>();
    const TMyIniFile ini(fileName);
    // Only the first section that exists, in KindSections order, is read.
    for (const char* section : KindSections) {
        const QString name = QString::fromLatin1(section);
        if (ini.SectionExists(name)) {
            options->LoadFromFile(fileName, name);
            break;
        }
    }
    // If either type is still empty, the whole options object is replaced by one built from the
    // extension's kind; an unknown extension passes an empty convert type to SplitConvertType.
    if (options->SourceType.isEmpty() || options->DestType.isEmpty()) {
        const QString suffix = QFileInfo(fileName).suffix();
        const QString convertType =
            suffix.isEmpty() ? QString() : GetConvertTypeByExtension(QLatin1Char('.') + suffix);
        const auto [source, dest] = TConvertTypeOptions::SplitConvertType(convertType);
        *options = TConvertTypeOptions(convertType, source, dest);
    }
    // The kind's setting is applied in NewSession before the session reads the file.
    std::unique_ptr<TConvertSession> session = NewSession(std::move(options));
    session->LoadFromFile(fileName);
    return session;
}

std::unique_ptr<TConvertSessionExecutor> TConvertSessionObjectFactory::NewExecutor(const QString&) {
    // The file name is not used; every kind gets the same executor.
    return std::make_unique<TConvertSessionExecutor>();
}

std::unique_ptr<TLogConvertOutputer>
TConvertSessionObjectFactory::NewCmdOutputer(const QString&, const QString& logFileName) {
    auto outputer = std::make_unique<TLogConvertOutputer>();
    outputer->SetOutputFile(logFileName);
    return outputer;
}

std::unique_ptr<TConvertSession>
TConvertSessionObjectFactory::NewSession(std::unique_ptr<TConvertTypeOptions> options) {
    // The convert type is copied before the options are moved into the session.
    const QString convertType = options->ConvertType;
    auto session = std::make_unique<TConvertSession>(*this, std::move(options));
    if (const TSessionFileSetting* setting = GetSessionFileSetting(convertType))
        session->ApplySetting(*setting);
    return session;
}

void TConvertSessionObjectFactory::RegisterSourceClass(const QString& type, const QString& role,
                                                       const QString& className) {
    // A later registration of the same type and role replaces the class name.
    FSourceClasses[role][type] = className;
}

void TConvertSessionObjectFactory::RegisterDestClass(const QString& type, const QString& role,
                                                     const QString& className) {
    FDestClasses[role][type] = className;
}

QString TConvertSessionObjectFactory::LookUp(const TClassTable& table, const QString& type,
                                             const QString& role, const QString& side) {
    const QString operation =
        QStringLiteral("TConvertSessionObjectFactory.Get") + side + QStringLiteral("TypeClass ");
    const QString what = side + QStringLiteral("Type/ClassType: ") + type + QLatin1Char('/') + role;
    const auto roleEntry = table.constFind(role);
    // A missing role and a missing or empty class give two different messages, e.g. for the source
    // side "TConvertSessionObjectFactory.GetSourceTypeClass TryGetValue False Error
    // SourceType/ClassType: Xyz/SourceOptions".
    if (roleEntry == table.constEnd())
        throw TException(operation + QStringLiteral("TryGetValue False Error ") + what);
    // The framework's delimited-text types share one entry.
    const bool delimited = type == QLatin1String("Csv") || type == QLatin1String("Tsv");
    // value() gives an empty name for an unregistered type, which throws below; e.g. type "Csv"
    // with role "SourceOptions" is read from the "Txt" entry of that role.
    const QString className = roleEntry->value(delimited ? QStringLiteral("Txt") : type);
    if (className.isEmpty())
        throw TException(operation + QStringLiteral("Result Empty Error ") + what);
    return className;
}

QString TConvertSessionObjectFactory::GetSourceTypeClass(const QString& type,
                                                         const QString& role) const {
    return LookUp(FSourceClasses, type, role, QStringLiteral("Source"));
}

QString TConvertSessionObjectFactory::GetDestTypeClass(const QString& type,
                                                       const QString& role) const {
    return LookUp(FDestClasses, type, role, QStringLiteral("Dest"));
}

QString TConvertSessionObjectFactory::QualifiedClassName(const QString& name) {
    // e.g. "Abc" becomes "UAbc.TAbc".
    return QLatin1Char('U') + name + QStringLiteral(".T") + name;
}

std::unique_ptr<TSourceOptions>
TConvertSessionObjectFactory::NewSourceOptions(const QString& type) const {
    // The lookup throws before anything is created when the type or role is unregistered.
    return TRttiUtil::CreateObjectAs<TSourceOptions>(
        QualifiedClassName(GetSourceTypeClass(type, QStringLiteral("SourceOptions"))));
}

std::unique_ptr<TDataConvertModel>
TConvertSessionObjectFactory::NewSourceSetChoiceOptions(const QString& type) const {
    return TRttiUtil::CreateObjectAs<TDataConvertModel>(
        QualifiedClassName(GetSourceTypeClass(type, QStringLiteral("SourceSetChoiceOptions"))));
}

std::unique_ptr<TDestOptions>
TConvertSessionObjectFactory::NewDestOptions(const QString& type) const {
    return TRttiUtil::CreateObjectAs<TDestOptions>(
        QualifiedClassName(GetDestTypeClass(type, QStringLiteral("DestOptions"))));
}

std::unique_ptr<TDataConvertModel>
TConvertSessionObjectFactory::NewDestSetContainOptions(const QString& type) const {
    return TRttiUtil::CreateObjectAs<TDataConvertModel>(
        QualifiedClassName(GetDestTypeClass(type, QStringLiteral("DestSetContainOptions"))));
}

void TConvertSessionObjectFactory::RaiseKindError(const QString& operation,
                                                  const TConvertTypeOptions& options) {
    throw TException(QStringLiteral("TConvertSessionObjectFactory.") + operation +
                     QStringLiteral(" Error ConvertTypeOptions: ") + options.Description());
}

std::unique_ptr<TSourceSetOptions>
TConvertSessionObjectFactory::NewSourceSetOptions(const TConvertTypeOptions& options) {
    const QString itemType = TConvertTypeOptions::ItemTypeOf(options.SourceType);
    // A single-item kind needs both types set; otherwise the many-item checks follow, and a kind
    // matching none throws.
    if (options.IsSingleItem() && !options.SourceType.isEmpty() && !options.DestType.isEmpty())
        return std::make_unique<T1ItemSourceSetOptions>(options.SourceType,
                                                        NewSourceOptions(options.SourceType));
    if (options.IsManyToOne())
        return NewNItemSourceSetOptions(itemType, QStringLiteral("SetTypeNTo1"), options);
    if (options.IsManyToMany())
        return NewNItemSourceSetOptions(itemType, QStringLiteral("SetTypeNToN"), options);
    RaiseKindError(QStringLiteral("NewSourceSetOptions"), options);
}

std::unique_ptr<TDestSetOptions>
TConvertSessionObjectFactory::NewDestSetOptions(const TConvertTypeOptions& options) {
    // Single-item and many-to-one kinds both write to one destination built from the full
    // destination type.
    if ((options.IsSingleItem() || options.IsManyToOne()) && !options.SourceType.isEmpty() &&
        !options.DestType.isEmpty())
        return std::make_unique<T1ItemDestSetOptions>(options.DestType,
                                                      NewDestOptions(options.DestType));
    if (options.IsManyToMany())
        return NewNItemDestSetOptions(TConvertTypeOptions::ItemTypeOf(options.DestType), options);
    RaiseKindError(QStringLiteral("NewDestSetOptions"), options);
}

std::unique_ptr<TItemMapOptions>
TConvertSessionObjectFactory::NewItemMapOptions(const TConvertTypeOptions& options) {
    // Single-item maps need both types set, as for the source and destination sets.
    if (options.IsSingleItem() && !options.SourceType.isEmpty() && !options.DestType.isEmpty())
        return std::make_unique<T1To1ItemMapOptions>();
    if (options.IsManyToOne())
        return NewNTo1ItemMapOptions(options);
    if (options.IsManyToMany())
        return NewNToNItemMapOptions(options);
    RaiseKindError(QStringLiteral("NewItemMapOptions"), options);
}

std::unique_ptr<TSourceSetOptions> TConvertSessionObjectFactory::NewNItemSourceSetOptions(
    const QString& itemType, const QString& setType, const TConvertTypeOptions&) {
    std::unique_ptr<TDataConvertModel> choice = NewSourceSetChoiceOptions(itemType);
    // The cast is checked before release, so a created object of the wrong class is still freed by
    // the owning pointer when the cast throws.
    auto& typed = CheckedCast<TSourceSetChoiceOptions>(*choice);
    choice.release();
    return std::make_unique<TNItemSourceSetOptions>(
        itemType, setType, NewSourceOptions(itemType),
        std::unique_ptr<TSourceSetChoiceOptions>(&typed));
}

std::unique_ptr<TDestSetOptions>
TConvertSessionObjectFactory::NewNItemDestSetOptions(const QString& itemType,
                                                     const TConvertTypeOptions&) {
    std::unique_ptr<TDataConvertModel> container = NewDestSetContainOptions(itemType);
    // Same order as for the source set: check the class, then move ownership to a typed pointer.
    auto& typed = CheckedCast<TDestSetContainOptions>(*container);
    container.release();
    return std::make_unique<TNItemDestSetOptions>(itemType, NewDestOptions(itemType),
                                                  std::unique_ptr<TDestSetContainOptions>(&typed));
}

std::unique_ptr<TItemMapOptions>
TConvertSessionObjectFactory::NewNTo1ItemMapOptions(const TConvertTypeOptions&) {
    return std::make_unique<TNTo1ItemMapOptions>();
}

std::unique_ptr<TItemMapOptions>
TConvertSessionObjectFactory::NewNToNItemMapOptions(const TConvertTypeOptions& options) {
    // The many-to-many map gets the factory and the kind, unlike the many-to-one map, which takes
    // nothing.
    return std::make_unique<TNToNItemMapOptions>(*this, options);
}
