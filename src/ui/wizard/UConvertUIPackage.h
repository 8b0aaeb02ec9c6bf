#pragma once

#include "ui/wizard/UUIPackage.h"

#include <memory>

class TConvertTypeOptions;

// The eight part packages of a wizard, chosen by the session kind.
class TConvertUIPackage : public TUIPackage {
public:
    explicit TConvertUIPackage(const TConvertTypeOptions& options);
    ~TConvertUIPackage() override;
    // Binds all eight to one form; the wizards bind each to its own page instead.
    void BindControls(QWidget& form) override;

    TPartUIPackage& SourceAreaUIPackage() const { return *FParts[0]; }
    TPartUIPackage& DestAreaUIPackage() const { return *FParts[1]; }
    TPartUIPackage& ItemMapUIPackage() const { return *FParts[2]; }
    TPartUIPackage& FieldMapUIPackage() const { return *FParts[3]; }
    TPartUIPackage& PreviewUIPackage() const { return *FParts[4]; }
    TPartUIPackage& RowsSelectUIPackage() const { return *FParts[5]; }
    TPartUIPackage& MiscUIPackage() const { return *FParts[6]; }
    TPartUIPackage& ExecuteUIPackage() const { return *FParts[7]; }

private:
    std::unique_ptr<TPartUIPackage> FParts[8];
};

// Both sides are sets: the execute package learns the item grid's columns.
class TBatchConvertUIPackage : public TConvertUIPackage {
public:
    explicit TBatchConvertUIPackage(const TConvertTypeOptions& options);
};

// The composite package of the kind.
std::unique_ptr<TConvertUIPackage> NewConvertUIPackage(const TConvertTypeOptions& options);
