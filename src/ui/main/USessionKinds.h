#pragma once

#include <QList>
#include <QString>

// The four kinds of copy as the main window and the start dialog offer them.
struct TSessionKind {
    QString Kind;        // "TableToTable", ...
    QString Caption;     // "Table To Table"
    QString DefaultExt;  // "uld"
    QString Filter;      // "Import Table Session File (*.uld)|*.uld"
    QString RecentKey;   // subkey of the product key holding the recent files
};

enum TSessionKindIndex { skTable, skQuery, skAllTables, skSimilarTables };
const QList<TSessionKind>& SessionKinds();
// The recent session files of the kind, newest first.
QStringList RecentSessionFiles(const TSessionKind& kind);
