#pragma once

#include <QString>
#include <functional>
#include <memory>

class TDBDictionary;
class TTableCreateHelper;
class TTableCreator;
class TTableInfo;

// Around the create-table dialog, which the window library provides: it shows a
// description or a list of fields, lets the user change them and creates the table.
class TCreateTableCommand {
public:
    using TMaker = std::function<std::unique_ptr<TCreateTableCommand>()>;
    // The window library names how its commands are made, once at start.
    static void SetMaker(TMaker maker);
    // Raises when no window library is there to show the dialog.
    static std::unique_ptr<TCreateTableCommand> New();

    virtual ~TCreateTableCommand() = default;

    void SetHelper(TTableCreateHelper* helper) { FHelper = helper; }
    void SetDictionary(TDBDictionary* dictionary) { FDictionary = dictionary; }
    virtual void SetTableCreator(TTableCreator* creator) { FCreator = creator; }
    // Whether the dialog created a table.
    virtual bool ShowForTableInfo(TTableInfo& info) = 0;
    virtual bool ShowForFields() = 0;
    virtual QString GetCreatedTableName() const = 0;

protected:
    TTableCreateHelper* Helper() const { return FHelper; }
    TDBDictionary* Dictionary() const { return FDictionary; }
    TTableCreator* Creator() const { return FCreator; }

private:
    TTableCreateHelper* FHelper = nullptr;
    TDBDictionary* FDictionary = nullptr;
    TTableCreator* FCreator = nullptr;
};
