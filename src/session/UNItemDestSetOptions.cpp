/*
 * Holds the tables-to-tables destination set. Saving, loading, comparing, refreshing and
 * describing all go to the owned schema container, while the base keeps the destination options.
 * ConfigureItem hands those options to the container together with the item reference.
 */
#include "session/UNItemDestSetOptions.h"

#include "session/UDestOptions.h"

TNItemDestSetOptions::TNItemDestSetOptions(QString itemType,
                                           std::unique_ptr<TDestOptions> destOptions,
                                           std::unique_ptr<TDestSetContainOptions> container)
    : TDestSetOptions(std::move(itemType), std::move(destOptions)),
      FContainer(std::move(container)) {}

TNItemDestSetOptions::~TNItemDestSetOptions() = default;

// Only the container is written; the destination options are pointed at each table during the run.
void TNItemDestSetOptions::SaveToFile(const QString& fileName, const QString& section) {
    FContainer->SaveToFile(fileName, section);
}

void TNItemDestSetOptions::LoadFromFile(const QString& fileName, const QString& section) {
    FContainer->LoadFromFile(fileName, section);
}

bool TNItemDestSetOptions::SameAs(const TDataConvertModel& other) const {
    // The other model must be of this class. Only the containers are compared, never the
    // destination options.
    return FContainer->SameAs(*CheckedCast<const TNItemDestSetOptions>(other).FContainer);
}

void TNItemDestSetOptions::Refresh() {
    FContainer->Refresh();
}

// The container reads the destination's structure as it points it at the table.
void TNItemDestSetOptions::ConfigureItem(const TReferableItems& reference) {
    FContainer->ConfigureDest(DestOptions(), reference);
}

QString TNItemDestSetOptions::GetDescription() const {
    return FContainer->GetDescription();
}
