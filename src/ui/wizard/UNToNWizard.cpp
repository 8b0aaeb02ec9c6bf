/*
 * Sets up the tables-to-tables wizard. It adds the source set page and an item map page, names
 * five steps, and binds each UI package to the page that holds its controls. The field map package
 * binds to the destination page together with the destination area.
 */
#include "ui/wizard/UNToNWizard.h"

#include "session/UConvertTypeOptions.h"
#include "ui/wizard/UConvertSessionViewConfiguration.h"
#include "ui/wizard/UConvertUIPackage.h"
#include "ui/wizard/UDestControllers.h"
#include "ui/wizard/UFieldMapControllers.h"
#include "ui/wizard/UItemMapController.h"
#include "ui/wizard/UWizardPrompt.h"

#include <QPushButton>

void TNToNWizard::CreateSourcePages() {
    FSourceSetPage = &AddSourceSetPage();
}

// Next on the item map page goes straight to the summary, and only once the item map controller
// accepts the session options.
void TNToNWizard::CreateMiddlePages() {
    FItemMapPage = &AddPage(NewItemMapPage());
    FItemMapPage->OnNext = [this](TWizardDlg*) {
        RunGuarded([this] {
            if (FConfiguration->ItemMapController().IsSessionOptionsValid())
                ShowSummaryPage();
        });
    };
}

void TNToNWizard::FillSteps() {
    FSteps = {{QStringLiteral("Open Source"), QStringLiteral("Open Source Set")},
              {QStringLiteral("Target"), QStringLiteral("Set Target Set")},
              {QStringLiteral("Map"), QStringLiteral("Map Items")},
              {QStringLiteral("Summary"), QStringLiteral("Summary")},
              {QStringLiteral("Convert"), QStringLiteral("Convert Data")}};
}

void TNToNWizard::BindUIPackages() {
    FUIPackage->SourceAreaUIPackage().BindControls(*FSourceSetPage);
    FUIPackage->DestAreaUIPackage().BindControls(*FDestPage);
    FUIPackage->FieldMapUIPackage().BindControls(*FDestPage);
    FUIPackage->ItemMapUIPackage().BindControls(*FItemMapPage);
    FUIPackage->RowsSelectUIPackage().BindControls(SummaryPage());
    FUIPackage->MiscUIPackage().BindControls(SummaryPage());
    FUIPackage->ExecuteUIPackage().BindControls(ConvertPage());
}

void TNToNWizard::AfterCreateUIPackage() {
    ConvertPage().Button("btnView").setText(QStringLiteral("View Last"));
}

// Both the destination set and the field map must validate before the field map is saved and the
// wizard moves past the destination page.
void TNToNWizard::DestPageNext() {
    if (!FConfiguration->DestSetController().IsSessionOptionsValid() ||
        !FConfiguration->FieldMapController().IsSessionOptionsValid())
        return;
    FConfiguration->FieldMapController().SaveAndNotify();
    ShowNextPage(*FDestPage);
}
