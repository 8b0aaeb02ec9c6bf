#pragma once

#include "session/UConvertSessionObjectFactory.h"

// The session kinds of the database copier: Table To Table (.uld), Query To Table
// (.ulq), Tables To Tables (.ula) and Similar Tables To 1 Table (.uls).
class TFerrybaseSessionObjectFactory : public TConvertSessionObjectFactory {
public:
    TFerrybaseSessionObjectFactory();

    void RegisterExtensions() override;
    void RegisterSessionSettings() override;
    void RegisterForms() override {}
    void RegisterClasses() override;
    std::unique_ptr<TDataConvertModel>
    NewItemMapSourceColumnOptions(const QString& sourceType) override;
    std::unique_ptr<TDataConvertModel>
    NewItemMapDestColumnOptions(const QString& destType) override;
    bool ShowNullIfColumn() const override { return false; }
};
