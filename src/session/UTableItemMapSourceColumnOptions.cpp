/*
 * Reads the names of the chosen source tables from the first of three keys that the helper finds.
 * It then replaces the item list with one included item per name, each with an empty destination
 * name.
 */
#include "session/UTableItemMapSourceColumnOptions.h"

#include "app/UMyIniFile.h"
#include "session/UDelimitedList.h"
#include "session/USessionText.h"

void TTableItemMapSourceColumnOptions::LoadFromFile(const QString& fileName,
                                                    const QString& section) {
    const TMyIniFile ini(fileName);
    const QString value = ReadFirstOf(ini, section,
                                      {QStringLiteral("SelectedItems"),
                                       QStringLiteral("SelectedTables"), QStringLiteral("Tables")});
    // Cleared first, so a key that yields no names leaves no items.
    Items().clear();
    for (const QString& name : SplitDelimitedIniValue(value, true))
        Items() << TItemMapItem{true, name, QString()};
}
