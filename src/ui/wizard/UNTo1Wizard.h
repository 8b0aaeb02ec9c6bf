#pragma once

#include "ui/wizard/UTableTargetWizard.h"

// Similar Tables To 1 Table: the chosen tables of a schema into one target table.
class TNTo1Wizard : public TTableTargetWizard {
public:
    explicit TNTo1Wizard(const TConvertTypeOptions& options) : TTableTargetWizard(options, true) {}

protected:
    void AfterCreateSession() override;
};
