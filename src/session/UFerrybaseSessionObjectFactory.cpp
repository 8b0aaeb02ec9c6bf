/*
 * Registers the four session kinds of the database copier with the base factory and builds the
 * column options of tables-to-tables item maps. The constructor calls the inherited Register,
 * which runs the Register* overrides of this class. Extensions and session settings both come from
 * the one Kinds table, so a kind's extension, registry key and file filter stay together.
 * RegisterClasses maps each source or destination type and role to the class name the base factory
 * later creates.
 */
#include "session/UFerrybaseSessionObjectFactory.h"

#include "app/UException.h"
#include "db/URttiUtil.h"
#include "session/UDataConvertModel.h"
#include "session/USessionClassInit.h"

namespace {
// One session kind; ConvertType is the key that ties its extension to its settings.
struct TKind {
    const char* ConvertType;
    const char* Extension;
    const char* RegistryKey;
    const char* FileFilter;
};

// Adding a row here registers both its extension and its settings, with nothing else to change in
// this file.
const TKind Kinds[] = {
    {"TableToTable", ".uld", "TableSessions", "Import From Table Session(*.uld)|*.uld"},
    {"QueryToTable", ".ulq", "QuerySessions", "Import From Query Session(*.ulq)|*.ulq"},
    {"TableSetToTableSet", ".ula", "AllSessions", "Batch Tables Import Session(*.ula)|*.ula"},
    {"TableSetToTable", ".uls", "SimilarTablesSessions",
     "Similar Tables To 1 Table Import Session(*.uls)|*.uls"},
};

// The name is qualified by the base factory before lookup, and CreateObjectAs hands the object
// back as a TDataConvertModel.
std::unique_ptr<TDataConvertModel> NewTableSetModel(const QString& className) {
    return TRttiUtil::CreateObjectAs<TDataConvertModel>(
        TConvertSessionObjectFactory::QualifiedClassName(className));
}
} // namespace

TFerrybaseSessionObjectFactory::TFerrybaseSessionObjectFactory() {
    Register();
}

void TFerrybaseSessionObjectFactory::RegisterExtensions() {
    for (const TKind& kind : Kinds)
        RegisterExtension(QString::fromLatin1(kind.Extension),
                          QString::fromLatin1(kind.ConvertType));
}

// The extension is stored without its dot: ".uld" becomes "uld" through mid(1).
void TFerrybaseSessionObjectFactory::RegisterSessionSettings() {
    for (const TKind& kind : Kinds)
        RegisterSessionSetting(
            QString::fromLatin1(kind.ConvertType),
            {QString::fromLatin1(kind.RegistryKey), QString::fromLatin1(kind.FileFilter),
             QString::fromLatin1(kind.Extension).mid(1), QStringLiteral("Load")});
}

// The shared session classes go in first, then the source and destination classes of this program.
void TFerrybaseSessionObjectFactory::RegisterClasses() {
    RegisterSessionClasses();
    struct TSourceRow {
        const char* Type;
        const char* UIPackage;
        const char* Options;
        const char* Controller;
    };
    // The "_Origin" types and the plain "Table" and "Query" types share their options classes. The
    // plain ones use the ShowDataSource package and controller instead of their own.
    const TSourceRow sources[] = {
        {"Table_Origin", "TableSourceUIPackage", "TableSourceOptions", "TableSourceController"},
        {"Query_Origin", "QuerySourceUIPackage", "QuerySourceOptions", "QuerySourceController"},
        {"Table", "ShowDataSourceUIPackage", "TableSourceOptions", "ShowDataSourceController"},
        {"Query", "ShowDataSourceUIPackage", "QuerySourceOptions", "ShowDataSourceController"},
    };
    for (const TSourceRow& row : sources) {
        const QString type = QString::fromLatin1(row.Type);
        RegisterSourceClass(type, QStringLiteral("SourceUIPackage"),
                            QString::fromLatin1(row.UIPackage));
        RegisterSourceClass(type, QStringLiteral("SourceOptions"),
                            QString::fromLatin1(row.Options));
        RegisterSourceClass(type, QStringLiteral("SourceController"),
                            QString::fromLatin1(row.Controller));
    }
    // Only the "Table" type gets set classes: a schema choice on the source side and a schema
    // container on the destination side.
    const QString table = QStringLiteral("Table");
    RegisterSourceClass(table, QStringLiteral("SourceSetChoiceUIPackage"),
                        QStringLiteral("SchemaChoiceUIPackage"));
    RegisterSourceClass(table, QStringLiteral("SourceSetChoiceOptions"),
                        QStringLiteral("SchemaChoiceOptions"));
    RegisterSourceClass(table, QStringLiteral("SourceSetChoiceController"),
                        QStringLiteral("SchemaChoiceController"));

    RegisterDestClass(table, QStringLiteral("DestUIPackage"), QStringLiteral("TableDestUIPackage"));
    RegisterDestClass(table, QStringLiteral("DestOptions"), QStringLiteral("TableDestOptions"));
    RegisterDestClass(table, QStringLiteral("DestController"),
                      QStringLiteral("TableDestController"));
    RegisterDestClass(table, QStringLiteral("DestSetContainUIPackage"),
                      QStringLiteral("SchemaContainUIPackage"));
    RegisterDestClass(table, QStringLiteral("DestSetContainOptions"),
                      QStringLiteral("SchemaContainOptions"));
    RegisterDestClass(table, QStringLiteral("DestSetContainController"),
                      QStringLiteral("SchemaContainController"));
}

// Only "TableSet" has item-map column options; any other source type raises a message naming it.
std::unique_ptr<TDataConvertModel>
TFerrybaseSessionObjectFactory::NewItemMapSourceColumnOptions(const QString& sourceType) {
    if (sourceType == QLatin1String("TableSet"))
        return NewTableSetModel(QStringLiteral("TableItemMapSourceColumnOptions"));
    throw TException(
        QStringLiteral(
            "TFerrybaseSessionObjectFactory.NewItemMapSourceColumnOptions Error SourceType: ") +
        sourceType);
}

std::unique_ptr<TDataConvertModel>
TFerrybaseSessionObjectFactory::NewItemMapDestColumnOptions(const QString& destType) {
    if (destType == QLatin1String("TableSet"))
        return NewTableSetModel(QStringLiteral("TableItemMapDestColumnOptions"));
    throw TException(
        QStringLiteral(
            "TFerrybaseSessionObjectFactory.NewItemMapDestColumnOptions Error DestType: ") +
        destType);
}
