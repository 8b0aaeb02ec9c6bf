#pragma once

#include "ui/wizard/UConvertWizard.h"

// Tables To Tables: each chosen table of a schema into its own target table.
class TNToNWizard : public TConvertWizard {
public:
    using TConvertWizard::TConvertWizard;

protected:
    void CreateSourcePages() override;
    void CreateMiddlePages() override;
    void FillSteps() override;
    void BindUIPackages() override;
    void AfterCreateUIPackage() override;
    void DestPageNext() override;

private:
    TWizardDlg* FSourceSetPage = nullptr;
    TWizardDlg* FItemMapPage = nullptr;
};
