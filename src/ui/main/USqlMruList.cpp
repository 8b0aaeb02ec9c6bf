/*
 * Holds no list in memory: each read and add builds a TRecentList on the settings key and works
 * through it, so every call sees what is stored at that moment. Menu items lead back through Open,
 * which moves the file to the top before the opener runs.
 */
#include "ui/main/USqlMruList.h"

#include "app/UAppSettings.h"
#include "platform/URecentList.h"

#include <QFileInfo>
#include <QMenu>

TSqlMruList::TSqlMruList() = default;

QString TSqlMruList::KeyPath() {
    return TAppSettings::ProductKey() + QStringLiteral("\\SqlFileList");
}

QStringList TSqlMruList::Items() const {
    return TRecentList(KeyPath()).Items();
}

void TSqlMruList::Add(const QString& fileName) {
    // The absolute path is stored, so the entry does not depend on the current directory.
    TRecentList(KeyPath()).Add(QFileInfo(fileName).absoluteFilePath());
}

void TSqlMruList::FillMenu(QMenu& menu) {
    menu.clear();
    for (const QString& fileName : Items()) {
        QAction* item = menu.addAction(fileName);
        // The menu is the context object, so the connections go with the menu; the lambda holds
        // this, so the list must outlive the menu.
        QObject::connect(item, &QAction::triggered, &menu, [this, fileName] { Open(fileName); });
    }
    menu.setEnabled(!menu.isEmpty());
}

void TSqlMruList::Open(const QString& fileName) {
    Add(fileName);
    if (FOpener)
        FOpener(fileName);
}
