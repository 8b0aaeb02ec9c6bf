#pragma once

#include "db/UTableCreateHelper.h"
#include "db/UTableInfoMapper.h"

#include <QString>
#include <memory>

class TCreateTableCommand;
class TDBDictionary;
class TDBObjectFactory;
class TSourceOptions;
class TTableCreator;

// The field kinds of the source's columns (its chosen ones, else all), as
// name=kind name entries, read from its refreshed structure.
TNameValueList SourceFieldKinds(TSourceOptions& source);

// The destination page's new-table command: proposes a target table made like the
// source (a source table's definition, or a query's columns by their kinds) and lets
// the create-table dialog create it.
class TDestTableCreator {
public:
    explicit TDestTableCreator(TDBObjectFactory& targetFactory);
    ~TDestTableCreator();
    TDestTableCreator(const TDestTableCreator&) = delete;
    TDestTableCreator& operator=(const TDestTableCreator&) = delete;

    void SetSourceOptions(TSourceOptions* sourceOptions) { FSourceOptions = sourceOptions; }
    // Whether the dialog created a table.
    bool Execute();
    QString GetCreatedTableName() const;
    // The dialog for the helper's fields as they are.
    bool ShowForFields();

    TTableCreateHelper& Helper() { return FHelper; }
    TTableCreator& Creator() const { return *FCreator; }

private:
    std::unique_ptr<TCreateTableCommand> FCommand;
    TTableCreateHelper FHelper;
    TDBDictionary* FDictionary;
    QString FDBTypeText;
    std::unique_ptr<TTableCreator> FCreator;
    TSourceOptions* FSourceOptions = nullptr;
    TTableInfoMapper FMapper;
    std::unique_ptr<TTableInfo> FTableInfo;
};

// The object tree's new-table command: the create-table dialog with no fields.
class TNewTableCreator {
public:
    bool Execute(TDBObjectFactory& factory);
    const QString& CreatedTableName() const { return FCreatedTableName; }

private:
    QString FCreatedTableName;
};
