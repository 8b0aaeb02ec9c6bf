/*
 * Builds the wizard that copies into one target table. It creates the source page (either a
 * source-set page or a page for the source type) and fills the four step captions. It binds each
 * area's control package to the page that shows it. It checks the target and field-map choices
 * before moving on to the summary.
 */
#include "ui/wizard/UTableTargetWizard.h"

#include "session/UConvertTypeOptions.h"
#include "ui/wizard/UConvertSessionViewConfiguration.h"
#include "ui/wizard/UConvertUIPackage.h"
#include "ui/wizard/UDestControllers.h"
#include "ui/wizard/UFieldMapControllers.h"
#include "ui/wizard/USourceSetControllers.h"
#include "ui/wizard/UWizardPrompt.h"

void TTableTargetWizard::CreateSourcePages() {
    // With a source set, the set page and its navigation come from AddSourceSetPage, so none of
    // the wiring below applies.
    if (FSourceSet) {
        FSourcePage = &AddSourceSetPage();
        return;
    }
    FSourcePage = &AddPage(NewWizardPage(FTypeOptions.SourceType, QStringLiteral("Source")));
    // This is the first page, so there is nothing to go back to.
    FSourcePage->HideBackButton();
    FSourcePage->OnNext = [this](TWizardDlg* page) {
        // A raised error is logged and shown, and the wizard stays on the source page.
        RunGuarded([this, page] {
            if (FConfiguration->SourceSetController().IsSessionOptionsValid())
                ShowNextPage(*page);
        });
    };
}

void TTableTargetWizard::FillSteps() {
    FSteps = {{QStringLiteral("Source"), QStringLiteral("Open Source")},
              {QStringLiteral("Target"), QStringLiteral("Set Target")},
              {QStringLiteral("Summary"), QStringLiteral("Summary")},
              {QStringLiteral("Convert"), QStringLiteral("Convert Data")}};
    if (FSourceSet)
        FSteps[0] = {QStringLiteral("Open Source"), QStringLiteral("Open Source Set")};
}

void TTableTargetWizard::BindUIPackages() {
    FUIPackage->SourceAreaUIPackage().BindControls(*FSourcePage);
    FUIPackage->DestAreaUIPackage().BindControls(*FDestPage);
    // The target area and the field map share the target page, so both bind to FDestPage.
    FUIPackage->FieldMapUIPackage().BindControls(*FDestPage);
    FUIPackage->RowsSelectUIPackage().BindControls(SummaryPage());
    FUIPackage->MiscUIPackage().BindControls(SummaryPage());
    FUIPackage->PreviewUIPackage().BindControls(SummaryPage());
    FUIPackage->ExecuteUIPackage().BindControls(ConvertPage());
}

void TTableTargetWizard::DestPageNext() {
    if (!FConfiguration->DestSetController().IsSessionOptionsValid() ||
        !FConfiguration->FieldMapController().IsSessionOptionsValid())
        return;
    // The map is saved only once both the target and the map have passed their checks; either
    // failing leaves the wizard on this page.
    FConfiguration->FieldMapController().SaveAndNotify();
    ShowSummaryPage();
}
