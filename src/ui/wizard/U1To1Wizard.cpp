/*
 * Builds the pages and page flow of the wizard with a single source and a single target. There are
 * four pages: a source page, a target page that also holds the field map, the summary and the
 * convert page. Each Next handler checks its controllers through the session view configuration
 * before it moves on. Each UI package is bound to the page where its controls live.
 */
#include "ui/wizard/U1To1Wizard.h"

#include "session/UConvertTypeOptions.h"
#include "ui/wizard/UConvertSessionViewConfiguration.h"
#include "ui/wizard/UConvertUIPackage.h"
#include "ui/wizard/UDestControllers.h"
#include "ui/wizard/UFieldMapControllers.h"
#include "ui/wizard/USourceSetControllers.h"
#include "ui/wizard/UWizardPrompt.h"

void T1To1Wizard::CreateSourcePages() {
    FSourcePage = &AddPage(NewWizardPage(FTypeOptions.SourceType, QStringLiteral("Source")));
    FSourcePage->HideBackButton();
    // Next moves on only when the source set controller accepts its options; otherwise the page
    // stays where it is.
    FSourcePage->OnNext = [this](TWizardDlg* page) {
        RunGuarded([this, page] {
            if (FConfiguration->SourceSetController().IsSessionOptionsValid())
                ShowNextPage(*page);
        });
    };
}

void T1To1Wizard::FillSteps() {
    // Build hands every page this list together with that page's position in the page list.
    FSteps = {{QStringLiteral("Source"), QStringLiteral("Open Source")},
              {QStringLiteral("Target"), QStringLiteral("Set Target")},
              {QStringLiteral("Summary"), QStringLiteral("Summary")},
              {QStringLiteral("Convert"), QStringLiteral("Convert Data")}};
}

void T1To1Wizard::BindUIPackages() {
    FUIPackage->SourceAreaUIPackage().BindControls(*FSourcePage);
    FUIPackage->DestAreaUIPackage().BindControls(*FDestPage);
    // The field map binds to the target page because that page edits both parts, and DestPageNext
    // checks both of them.
    FUIPackage->FieldMapUIPackage().BindControls(*FDestPage);
    FUIPackage->RowsSelectUIPackage().BindControls(SummaryPage());
    FUIPackage->MiscUIPackage().BindControls(SummaryPage());
    FUIPackage->PreviewUIPackage().BindControls(SummaryPage());
    FUIPackage->ExecuteUIPackage().BindControls(ConvertPage());
}

// Both the target and the field map must accept their options. Only then is the field map saved
// and its change passed on, so an invalid mapping is never written into the session.
bool TableDestPageValid(TConvertSessionViewConfiguration& configuration) {
    if (!configuration.DestSetController().IsSessionOptionsValid() ||
        !configuration.FieldMapController().IsSessionOptionsValid())
        return false;
    configuration.FieldMapController().SaveAndNotify();
    return true;
}

void T1To1Wizard::DestPageNext() {
    if (TableDestPageValid(*FConfiguration))
        ShowSummaryPage();
}
