#pragma once

#include "platform/UBoolText.h"

#include <QString>
#include <initializer_list>
#include <utility>
#include <vector>

// An ordered list of name=value entries looked up by exact name. Kept as pairs
// rather than "name=value" texts so that names holding "=" stay intact.
class TNameValueList {
public:
    qsizetype Count() const { return qsizetype(FEntries.size()); }
    bool IsEmpty() const { return FEntries.empty(); }
    const QString& Name(qsizetype index) const { return FEntries[size_t(index)].first; }
    const QString& ValueAt(qsizetype index) const { return FEntries[size_t(index)].second; }
    // Position of the entry, -1 when there is none.
    qsizetype IndexOf(const QString& name) const;
    bool Contains(const QString& name) const { return IndexOf(name) >= 0; }

    // Empty text when the name has no entry.
    QString Value(const QString& name) const;
    // A value that is not a boolean text reads as false.
    bool BoolValue(const QString& name) const { return TextToBool(Value(name)).value_or(false); }
    // Replaces the value of an existing entry in place, or appends a new one.
    void SetValue(const QString& name, const QString& value);
    void SetBool(const QString& name, bool value) { SetValue(name, BoolToText(value)); }
    void Remove(const QString& name);
    void Clear() { FEntries.clear(); }

    bool operator==(const TNameValueList&) const = default;

private:
    std::vector<std::pair<QString, QString>> FEntries;
};

// A list built from a table of Latin-1 names and values written in the code.
TNameValueList NameValueTable(std::initializer_list<std::pair<const char*, const char*>> pairs);
