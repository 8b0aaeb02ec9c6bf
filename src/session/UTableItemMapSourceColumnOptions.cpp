#include "session/UTableItemMapSourceColumnOptions.h"

#include "app/UMyIniFile.h"
#include "session/UDelimitedList.h"

void TTableItemMapSourceColumnOptions::LoadFromFile(const QString& fileName,
                                                    const QString& section) {
    const TMyIniFile ini(fileName);
    QString value;
    for (const char* key : {"SelectedItems", "SelectedTables", "Tables"}) {
        value = ini.ReadString(section, QString::fromLatin1(key), {});
        if (!value.isEmpty())
            break;
    }
    Items().clear();
    for (const QString& name : SplitDelimitedIniValue(value, true))
        Items() << TItemMapItem{true, name, QString()};
}
