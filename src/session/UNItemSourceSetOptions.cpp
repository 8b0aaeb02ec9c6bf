/*
 * Drives the source side of the many-item kinds. The owned choice lists the items and points the
 * shared source options at one of them. Loading reads the choice first, then the options, then
 * points them at the first item. SelectItem reads each item during a run and turns a failed read
 * into a message naming the table.
 */
#include "session/UNItemSourceSetOptions.h"

#include "app/UException.h"
#include "app/UMyIniFile.h"
#include "engine/UExceptionMessage.h"
#include "session/USessionRefresh.h"
#include "session/USourceOptions.h"

TNItemSourceSetOptions::TNItemSourceSetOptions(QString itemType, QString setType,
                                               std::unique_ptr<TSourceOptions> sourceOptions,
                                               std::unique_ptr<TSourceSetChoiceOptions> choice)
    : TSourceSetOptions(std::move(itemType), std::move(sourceOptions)),
      FSetType(std::move(setType)), FChoice(std::move(choice)) {
    // The set type is copied into the source options here, so they carry it before anything is
    // loaded.
    SourceOptions().SetType = FSetType;
}

TNItemSourceSetOptions::~TNItemSourceSetOptions() = default;

void TNItemSourceSetOptions::SaveToFile(const QString& fileName, const QString& section) {
    // The choice and the source options go into the same section, the choice first.
    FChoice->SaveToFile(fileName, section);
    SourceOptions().SaveToFile(fileName, section);
}

void TNItemSourceSetOptions::LoadFromFile(const QString& fileName, const QString& section) {
    // The choice is loaded first because ConfigureSource below needs its items.
    FChoice->LoadFromFile(fileName, section);
    // A tables-to-tables file without a column choice converts every column of each table.
    if (!IsNToN() || TMyIniFile(fileName).ValueExists(section, QStringLiteral("MapColumns")))
        SourceOptions().LoadFromFile(fileName, section);
    // With no items the source options stay as loaded. Otherwise they are pointed at the first
    // item, so the refresh after load sees a real table.
    if (FChoice->ItemCount() > 0)
        FChoice->ConfigureSource(SourceOptions(), 0);
    RefreshAfterLoad(SourceOptions());
}

bool TNItemSourceSetOptions::SameAs(const TDataConvertModel& other) const {
    const auto& that = CheckedCast<const TNItemSourceSetOptions>(other);
    // Unlike the destination set, both the choice and the source options must match.
    return FChoice->SameAs(*that.FChoice) && SourceOptions().SameAs(that.SourceOptions());
}

void TNItemSourceSetOptions::Refresh() {
    FChoice->Refresh();
}

void TNItemSourceSetOptions::AfterConvert(const QStringList& succeeded) {
    FChoice->AfterConvert(succeeded);
}

void TNItemSourceSetOptions::SelectItem(int index) {
    FChoice->ConfigureSource(SourceOptions(), index);
    // When columns are not mapped per item in a tables-to-tables run, the selection left from the
    // previous item is cleared.
    if (IsNToN() && !SourceOptions().MapColumns)
        SourceOptions().ClearSelection();
    // The prefix is built first so both failures below name the table. An index past the list
    // gives an empty name.
    const QString prefix =
        QStringLiteral("Can not read source table \"") + FChoice->GetItems().value(index) + QStringLiteral("\": ");
    try {
        SourceOptions().Refresh();
    } catch (const std::exception& error) {
        throw TException(prefix + ExceptionMessage(error));
    }
    // Sampling goes on past a failed open; a table without columns can not be copied.
    if (SourceOptions().AllColumnNames.isEmpty())
        throw TException(prefix + QStringLiteral("it does not exist or has no columns."));
}

int TNItemSourceSetOptions::ItemCount() const {
    return FChoice->ItemCount();
}

QString TNItemSourceSetOptions::GetDescription() const {
    return FChoice->GetDescription();
}
