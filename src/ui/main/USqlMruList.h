#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QMenu;

// The SQL files used last, newest first, kept in the settings store under
// "SqlFileList". Fills a menu with one item per file; choosing one moves it to
// the top and hands it to the opener (the window manager that opens SQL files).
class TSqlMruList {
public:
    using TOpener = std::function<void(const QString& fileName)>;

    TSqlMruList();

    QStringList Items() const;
    void Add(const QString& fileName);
    void SetOpener(TOpener opener) { FOpener = std::move(opener); }
    // Replaces the menu's items by the list's files.
    void FillMenu(QMenu& menu);
    // What choosing a file of the menu does.
    void Open(const QString& fileName);

    static QString KeyPath();

private:
    TOpener FOpener;
};
