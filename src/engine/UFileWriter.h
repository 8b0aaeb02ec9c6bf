#pragma once

#include "db/UFieldType.h"
#include "engine/UDataWriter.h"

#include <QDateTime>
#include <QMap>

// A writer into a file. File names may hold the date macros #yyyy# #mm# #dd# #hh#
// #mi# #ss# (any letter case), replaced when the name is set.
class TFileWriter : public TDataWriter {
public:
    QStringList FieldNames() const override { return FFieldNames; }
    QString Desc() const override;

    // What the source table gives a file: its name, field names (taken as the file's
    // own only while it has none) and field kinds.
    void InitBySource(const QString& tableName, const QStringList& fieldNames,
                      const QMap<QString, TFieldType>& fieldTypes);
    void SetFieldNames(const QStringList& names) { FFieldNames = names; }

    void SetFileName(const QString& name);
    // A name taken as it is, without date macros.
    void SetLiteralFileName(const QString& name) { FFileName = FExpandedFileName = name; }
    const QString& FileName() const { return FFileName; }
    const QString& ExpandedFileName() const { return FExpandedFileName; }
    void SetEncoding(const QString& encoding) { FEncoding = encoding; }
    const QString& Encoding() const { return FEncoding; }
    const QString& TargetName() const { return FTargetName; }
    const QStringList& SourceFieldNames() const { return FSourceFieldNames; }
    const QMap<QString, TFieldType>& FieldTypes() const { return FFieldTypes; }

private:
    QString FTargetName;
    QMap<QString, TFieldType> FFieldTypes;
    QString FEncoding;
    QString FFileName;
    QString FExpandedFileName;
    QStringList FFieldNames;
    QStringList FSourceFieldNames;
};

// The name with every date macro replaced from the one clock reading now.
QString ExpandDateMacros(const QString& name, const QDateTime& now);
