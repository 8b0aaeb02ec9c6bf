#pragma once

#include "ui/wizard/UDataConvertController.h"

// Which source item goes to which destination.
class TItemMapController : public TDataConvertController {
public:
    virtual void SourceChanged() = 0;
    virtual void DestChanged() = 0;
    // After every run of the wizard.
    virtual void ConvertFinished() = 0;
};

// The kinds without an item page.
class TNullItemMapController : public TItemMapController {
public:
    void SourceChanged() override {}
    void DestChanged() override {}
    void ConvertFinished() override {}
};
