#include "session/USourceItemsOptions.h"

#include "app/UMyIniFile.h"
#include "session/UDelimitedList.h"
#include "session/UItemMapItem.h"

void TSourceItemsOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile(fileName).WriteString(section, QStringLiteral("SelectedItems"), DelimitedIniValue(Items));
}

void TSourceItemsOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini(fileName);
    QString value;
    for (const char* key : {"SelectedItems", "Tables", "Collections"}) {
        value = ini.ReadString(section, QString::fromLatin1(key), {});
        if (!value.isEmpty())
            break;
    }
    if (!value.isEmpty()) {
        Items = SplitDelimitedIniValue(value, true);
        return;
    }
    Items.clear();
    const QString maps = ini.ReadString(section, QStringLiteral("TableMaps"), {});
    for (const TItemMapItem& item : ReadTableMaps(maps))
        Items << item.SourceName;
}

bool TSourceItemsOptions::SameAs(const TDataConvertModel& other) const {
    return Items == CheckedCast<const TSourceItemsOptions>(other).Items;
}
