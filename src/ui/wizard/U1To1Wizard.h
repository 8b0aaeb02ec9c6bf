#pragma once

#include "ui/wizard/UTableTargetWizard.h"

// Table To Table and Query To Table: source, target, summary, convert.
class T1To1Wizard : public TTableTargetWizard {
public:
    explicit T1To1Wizard(const TConvertTypeOptions& options) : TTableTargetWizard(options, false) {}
};
