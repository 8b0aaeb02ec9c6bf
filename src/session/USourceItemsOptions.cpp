/*
 * Persists the ordered list of chosen source items in one INI section and compares two such lists.
 * A load takes the value that ReadFirstOf finds among the three list keys. Only when that value is
 * empty does it rebuild the list from the source names of the "TableMaps" entries, in their order.
 */
#include "session/USourceItemsOptions.h"

#include "app/UMyIniFile.h"
#include "session/UDelimitedList.h"
#include "session/UItemMapItem.h"
#include "session/USessionText.h"

void TSourceItemsOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile(fileName).WriteString(section, QStringLiteral("SelectedItems"),
                                     DelimitedIniValue(Items));
}

void TSourceItemsOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini(fileName);
    const QString value = ReadFirstOf(
        ini, section,
        {QStringLiteral("SelectedItems"), QStringLiteral("Tables"), QStringLiteral("Collections")});
    if (!value.isEmpty()) {
        Items = SplitDelimitedIniValue(value, true);
        return;
    }
    // Cleared before the fallback so that an earlier list never survives a load; with no
    // "TableMaps" value either, the list ends empty.
    Items.clear();
    const QString maps = ini.ReadString(section, QStringLiteral("TableMaps"), {});
    for (const TItemMapItem& item : ReadTableMaps(maps))
        Items << item.SourceName;
}

bool TSourceItemsOptions::SameAs(const TDataConvertModel& other) const {
    // QStringList equality compares element by element, so the same items in another order count
    // as different.
    return Items == CheckedCast<const TSourceItemsOptions>(other).Items;
}
