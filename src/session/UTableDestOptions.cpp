#include "session/UTableDestOptions.h"

#include "app/UException.h"
#include "app/UMyIniFile.h"
#include "session/USessionDB.h"
#include "session/USessionText.h"

TTableDestOptions::TTableDestOptions() {
    FTableOptions.Schema = FSchemaOptions.Schema;
}

TTableDestOptions::~TTableDestOptions() = default;

void TTableDestOptions::SetSchema(const QString& schema) {
    FSchemaOptions.Schema = schema;
    FTableOptions.Schema = schema;
}

void TTableDestOptions::SaveToFile(const QString& fileName, const QString& section) {
    FSchemaOptions.SaveToFile(fileName, section);
    FTableOptions.SaveToFile(fileName, section);
    TMyIniFile(fileName).WriteString(section, QStringLiteral("DestFields"), DestFieldsText());
}

void TTableDestOptions::LoadFromFile(const QString& fileName, const QString& section) {
    FSchemaOptions.LoadFromFile(fileName, section);
    FTableOptions.LoadFromFile(fileName, section);
    FTableOptions.Schema = FSchemaOptions.Schema;
    ReadDestFieldsText(ReadWithFallback(TMyIniFile(fileName), section,
                                        QStringLiteral("DestFields"), QStringLiteral("Fields")));
}

bool TTableDestOptions::SameAs(const TDataConvertModel& other) const {
    const auto& that = CheckedCast<const TTableDestOptions>(other);
    return FSchemaOptions.SameAs(that.FSchemaOptions) && FTableOptions.SameAs(that.FTableOptions) &&
           TDestOptions::SameAs(other);
}

void TTableDestOptions::CheckLoadType() const {
    if (!TDestTableOptions::LoadTypeNames().contains(LoadType()))
        throw TException(QStringLiteral("Session key \"LoadType\": \"") + LoadType() +
                         QStringLiteral("\" is no load type (0 Append, 1 Replace, 2 Update, 3 Upsert)."));
}

void TTableDestOptions::Refresh() {
}

void TTableDestOptions::CreateWriters() {
}

void TTableDestOptions::FreeWriters() {
}

void TTableDestOptions::ChooseWriter() {
    CheckLoadType();
}

bool TTableDestOptions::CanConvert() const {
    return LoadType() != QLatin1String("Struct Only");
}

QString TTableDestOptions::GetLongName() const {
    const QString table = Schema().isEmpty() ? Table() : Schema() + QLatin1Char('.') + Table();
    return QStringLiteral("DB: ") + LogonNameOf(TSessionSide::Target) + QStringLiteral(", Table: ") +
           table;
}

QString TTableDestOptions::GetShortName() const {
    return Table().trimmed();
}

void TTableDestOptions::ResetColumns() {
}

QString TTableDestOptions::DBTypeOf(const QString&) const {
    return {};
}
