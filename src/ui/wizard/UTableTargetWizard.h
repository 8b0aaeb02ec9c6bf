#pragma once

#include "ui/wizard/UConvertWizard.h"

// The kinds with one target table: source (one table or query, or a set of tables),
// target, summary, convert.
class TTableTargetWizard : public TConvertWizard {
public:
    TTableTargetWizard(const TConvertTypeOptions& options, bool sourceSet)
        : TConvertWizard(options), FSourceSet(sourceSet) {}

protected:
    void CreateSourcePages() override;
    void CreateMiddlePages() override {}
    void FillSteps() override;
    void BindUIPackages() override;
    void DestPageNext() override;

private:
    bool FSourceSet;
    TWizardDlg* FSourcePage = nullptr;
};
