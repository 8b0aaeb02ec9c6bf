#pragma once

#include "session/UDataConvertModel.h"

#include <utility>

// The kind of copy: "TableToTable", "QueryToTable", "TableSetToTable" or
// "TableSetToTableSet", with the source and destination types on either side of "To".
class TConvertTypeOptions : public TDataConvertModel {
public:
    TConvertTypeOptions() = default;
    TConvertTypeOptions(QString convertType, QString sourceType, QString destType,
                        QString sourceStoreType = {});

    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;

    // The source and destination types a convert type names: the text before and after
    // its first "To"; both empty when there is no "To".
    static std::pair<QString, QString> SplitConvertType(const QString& convertType);
    // The text before "Set" of a set type ("TableSet" -> "Table").
    static QString ItemTypeOf(const QString& setType);
    // A copy in which an empty source or destination type is taken from ConvertType.
    TConvertTypeOptions Completed() const;

    bool IsSingleItem() const;
    bool IsManyToOne() const;
    bool IsManyToMany() const;
    // "tables", "collections" or "files": what the items of the kind are called.
    QString ItemNoun() const;
    // "ConvertType: %s, SourceType: %s, DestType: %s, SourceStoreType: %s".
    QString Description() const;

    QString ConvertType;
    QString SourceType;
    QString DestType;
    QString SourceStoreType;
};
