#include "ui/wizard/UNTo1Wizard.h"

#include "session/UConvertSession.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestOptions.h"
#include "session/UDestSetOptions.h"
#include "ui/wizard/U1To1Wizard.h"
#include "ui/wizard/UConvertSessionViewConfiguration.h"
#include "ui/wizard/UConvertUIPackage.h"
#include "ui/wizard/UWizardPrompt.h"

void TNTo1Wizard::CreateSourcePages() {
    FSourceSetPage = &AddPage(NewWizardPage(FTypeOptions.SourceType, QStringLiteral("SourceSet")));
    FSourceSetPage->HideBackButton();
    FSourceSetPage->OnNext = [this](TWizardDlg* page) {
        RunGuarded([this, page] { SourceSetNext(*page); });
    };
}

void TNTo1Wizard::FillSteps() {
    FSteps = {{QStringLiteral("Open Source"), QStringLiteral("Open Source Set")},
              {QStringLiteral("Target"), QStringLiteral("Set Target")},
              {QStringLiteral("Summary"), QStringLiteral("Summary")},
              {QStringLiteral("Convert"), QStringLiteral("Convert Data")}};
}

void TNTo1Wizard::BindUIPackages() {
    FUIPackage->SourceAreaUIPackage().BindControls(*FSourceSetPage);
    FUIPackage->DestAreaUIPackage().BindControls(*FDestPage);
    FUIPackage->FieldMapUIPackage().BindControls(*FDestPage);
    FUIPackage->MiscUIPackage().BindControls(SummaryPage());
    FUIPackage->RowsSelectUIPackage().BindControls(SummaryPage());
    FUIPackage->PreviewUIPackage().BindControls(SummaryPage());
    FUIPackage->ExecuteUIPackage().BindControls(ConvertPage());
}

void TNTo1Wizard::AfterCreateSession() {
    FSession->DestSetOptions().DestOptions().SharedDestination = true;
}

void TNTo1Wizard::DestPageNext() {
    if (TableDestPageValid(*FConfiguration))
        ShowSummaryPage();
}
