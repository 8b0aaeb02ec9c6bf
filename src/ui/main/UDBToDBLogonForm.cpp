/*
 * Runs one dialog to log on to both the source and the target database. Each side has a tab that
 * embeds the logon form for its factory. OK closes the dialog only once both connections are up;
 * otherwise it shows the first unconnected side and explains. ShowLogon runs the dialog modally
 * through the dialog service and reports the connections' state, however the dialog closed.
 */
#include "ui/main/UDBToDBLogonForm.h"

#include "db/UDBDictionary.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "platform/UPgConnection.h"
#include "ui/main/UDialogService.h"
#include "ui/main/UHelp.h"
#include "ui/main/UPostgresLogonForm.h"
#include "ui_DBToDBLogonForm.h"

#include <QPushButton>

std::unique_ptr<TDBLogonForm> NewLogonForm(TDBObjectFactory& factory) {
    // A Postgres logon form is made regardless of the factory, and it is bound to the factory's
    // logon at once.
    auto form = std::make_unique<TPostgresLogonForm>();
    form->SetLogon(factory.GetLogon());
    return form;
}

TDBToDBLogonForm::TDBToDBLogonForm(TDBObjectFactory& source, TDBObjectFactory& target,
                                   QWidget* parent)
    : QDialog(parent), FUi(std::make_unique<Ui::DBToDBLogonForm>()), FSource(source),
      FTarget(target) {
    FUi->setupUi(this);
    const auto embed = [](TDBObjectFactory& factory, QWidget* tab) {
        // Releasing the pointer hands the form to Qt: the tab becomes its parent and deletes it.
        // FSourceForm and FTargetForm only point at the forms.
        TDBLogonForm* form = NewLogonForm(factory).release();
        form->setParent(tab);
        // Multi-logon mode binds the form's status label and buttons and shows its not-connected
        // state.
        form->SetFormUseMode(TFormUseMode::fumMultiLogon);
        tab->layout()->addWidget(form);
        form->show();
        return form;
    };
    FSourceForm = embed(source, FUi->tsSource);
    FTargetForm = embed(target, FUi->tsDest);
    const QString provider = source.GetDictionary()->GetProviderName();
    // Tab 0 is the source and tab 1 the target, matching FUi's tab order.
    FUi->pgcDB->setTabText(0, provider + QStringLiteral(" (Source)"));
    FUi->pgcDB->setTabText(1, target.GetDictionary()->GetProviderName() + QStringLiteral(" (Target)"));
    setWindowTitle(QStringLiteral("Rowferry Logon"));
    connect(FUi->btConnect, &QPushButton::clicked, this, &TDBToDBLogonForm::OkClicked);
    connect(FUi->btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FUi->btnHelp, &QPushButton::clicked, this, [] { OpenHelpTopic(QStringLiteral("logon.html")); });
}

TDBToDBLogonForm::~TDBToDBLogonForm() = default;

void TDBToDBLogonForm::showEvent(QShowEvent* event) {
    // Both forms refresh on every show, so a reopened dialog reflects connections made or lost
    // since it was last shown.
    FSourceForm->RefreshState();
    FTargetForm->RefreshState();
    QDialog::showEvent(event);
}

bool TDBToDBLogonForm::BothConnected() const {
    return FSource.GetConnection()->IsConnected() && FTarget.GetConnection()->IsConnected();
}

void TDBToDBLogonForm::OkClicked() {
    // The source is checked before the target, and the first unconnected side's tab is brought
    // forward. The dialog stays open until both are up.
    if (!FSource.GetConnection()->IsConnected()) {
        FUi->pgcDB->setCurrentWidget(FUi->tsSource);
        Dialogs().ShowMessage(this, QStringLiteral("Please log on to source ") +
                                        FSource.GetDictionary()->GetProviderName());
        return;
    }
    if (!FTarget.GetConnection()->IsConnected()) {
        FUi->pgcDB->setCurrentWidget(FUi->tsDest);
        Dialogs().ShowMessage(this, QStringLiteral("Please log on to target ") +
                                        FTarget.GetDictionary()->GetProviderName());
        return;
    }
    accept();
}

bool TDBToDBLogonForm::ShowLogon() {
    // The dialog's result is not used: closing it with Cancel while both sides are connected still
    // answers true.
    Dialogs().Exec(*this);
    return BothConnected();
}
