#pragma once

#include "session/UDataConvertModel.h"

// The target table, how rows go into it, and the SQL file that may take them instead.
class TDestTableOptions : public TDataConvertModel {
public:
    // The load types by their number in the file: 0 "Append" ... 3 "Upsert".
    static const QStringList& LoadTypeNames();

    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;

    // "Update" or "Upsert": rows are matched on UpdateKey.
    bool UsesUpdateKey() const;
    // Raises when rows go to an SQL file whose encoding no converter knows.
    void CheckSqlFileEncoding() const;

    QString Schema;
    QString TableName;
    // "Append", "Replace", "Update" or "Upsert"; "Struct Only" in a tables-to-tables run.
    QString LoadType;
    QString UpdateKey;
    QString SqlFile;
    QString SqlFileEncoding;
};
