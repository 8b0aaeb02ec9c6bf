/*
 * Gives every destination container a default table name made from an item name, with path
 * separators turned into underscores.
 */
#include "session/UDestSetContainOptions.h"

QString TDestSetContainOptions::MakeTableName(const QString& name) const {
    // The work is done on a copy, because replace changes the string in place. Example: "in/sub\x"
    // becomes "in_sub_x".
    QString table = name;
    return table.replace(QLatin1Char('\\'), QLatin1Char('_')).replace(QLatin1Char('/'), QLatin1Char('_'));
}
