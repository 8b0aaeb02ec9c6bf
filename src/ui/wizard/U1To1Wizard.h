#pragma once

#include "ui/wizard/UConvertWizard.h"

// Table To Table and Query To Table: source, target, summary, convert.
class T1To1Wizard : public TConvertWizard {
public:
    using TConvertWizard::TConvertWizard;

protected:
    void CreateSourcePages() override;
    void CreateMiddlePages() override {}
    void FillSteps() override;
    void BindUIPackages() override;
    void DestPageNext() override;

private:
    TWizardDlg* FSourcePage = nullptr;
};

// Next on the destination page of the kinds with one target table.
bool TableDestPageValid(TConvertSessionViewConfiguration& configuration);
