/*
 * Lookups and edits scan the entries in order, so the first entry with a given name is the one
 * found. SetValue never adds a second entry for a name. NameValueTable builds such lists from
 * literal tables.
 */
#include "db/UNameValueList.h"

qsizetype TNameValueList::IndexOf(const QString& name) const {
    for (size_t i = 0; i < FEntries.size(); ++i)
        if (FEntries[i].first == name)
            return qsizetype(i);
    return -1;
}

QString TNameValueList::Value(const QString& name) const {
    qsizetype index = IndexOf(name);
    return index < 0 ? QString() : ValueAt(index);
}

void TNameValueList::SetValue(const QString& name, const QString& value) {
    // Replacing in place keeps the entry's position, so order stays that of first insertion.
    if (qsizetype index = IndexOf(name); index >= 0)
        FEntries[size_t(index)].second = value;
    else
        FEntries.emplace_back(name, value);
}

void TNameValueList::Remove(const QString& name) {
    if (qsizetype index = IndexOf(name); index >= 0)
        FEntries.erase(FEntries.begin() + index);
}

// A name repeated in the table keeps its first position and takes the last value.
TNameValueList NameValueTable(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    TNameValueList list;
    for (const auto& [name, value] : pairs)
        list.SetValue(QString::fromLatin1(name), QString::fromLatin1(value));
    return list;
}
