#pragma once

#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <optional>
#include <vector>

// Values bound to $1, $2, ... of a statement, all sent as text. std::nullopt is
// SQL NULL; any QString, empty or not, is a text value, so NULL and empty text
// stay apart. Clear() keeps the capacity for the next row.
class TPgParams {
public:
    TPgParams() = default;
    TPgParams(std::initializer_list<std::optional<QString>> values) {
        for (const auto& value : values)
            Add(value);
    }

    TPgParams& Add(const QString& value) {
        FData.push_back(value.toUtf8());
        FNull.push_back(false);
        return *this;
    }
    TPgParams& Add(const std::optional<QString>& value) { return value ? Add(*value) : AddNull(); }
    TPgParams& AddNull() {
        FData.emplace_back();
        FNull.push_back(true);
        return *this;
    }
    void Clear() {
        FData.clear();
        FNull.clear();
    }

    int Count() const { return static_cast<int>(FData.size()); }
    bool IsNull(int index) const { return FNull[index]; }
    // The libpq view: one pointer per value, nullptr for NULL; valid until the next change.
    const char* const* Values() const {
        FPointers.resize(FData.size());
        for (size_t i = 0; i < FData.size(); ++i)
            FPointers[i] = FNull[i] ? nullptr : FData[i].constData();
        return FPointers.empty() ? nullptr : FPointers.data();
    }

private:
    std::vector<QByteArray> FData;
    std::vector<bool> FNull;
    mutable std::vector<const char*> FPointers;
};
