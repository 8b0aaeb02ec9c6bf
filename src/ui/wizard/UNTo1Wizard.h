#pragma once

#include "ui/wizard/UConvertWizard.h"

// Similar Tables To 1 Table: the chosen tables of a schema into one target table.
class TNTo1Wizard : public TConvertWizard {
public:
    using TConvertWizard::TConvertWizard;

protected:
    void CreateSourcePages() override;
    void CreateMiddlePages() override {}
    void FillSteps() override;
    void BindUIPackages() override;
    void AfterCreateSession() override;
    void DestPageNext() override;

private:
    TWizardDlg* FSourceSetPage = nullptr;
};
