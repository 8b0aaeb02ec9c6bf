/*
 * Builds a launcher with one row per session kind, from skTable to skSimilarTables. Each row
 * offers a wizard link, a session link and an arrow button whose drop-down menu lists that kind's
 * recent session files. Every choice calls the main form with the row's kind and then closes the
 * dialog.
 */
#include "ui/main/UStartTaskDlg.h"

#include "app/UAppSettings.h"
#include "ui/main/UMainForm.h"
#include "ui/main/USessionKinds.h"
#include "ui_StartTaskDlg.h"

#include <QMenu>
#include <QStyle>

TStartTaskDlg::TStartTaskDlg(TMainForm& mainForm, QWidget* parent)
    : QDialog(parent), FUi(std::make_unique<Ui::StartTaskDlg>()), FMainForm(mainForm) {
    FUi->setupUi(this);
    setWindowTitle(QStringLiteral("Start a task - Rowferry"));
    Ui::StartTaskDlg& ui = *FUi;
    // The arrays are indexed by kind, so their order must follow the session kinds, and indexing
    // from skTable assumes it is 0 and that the kinds are consecutive.
    const QLabel* wizardLinks[] = {ui.lblWizardTable, ui.lblWizardQuery, ui.lblWizardAllTables,
                                   ui.lblWizardSimilar};
    QLabel* wizardImages[] = {ui.imgWizardTable, ui.imgWizardQuery, ui.imgWizardAllTables,
                              ui.imgWizardSimilar};
    const QLabel* sessionLinks[] = {ui.lblSessionTable, ui.lblSessionQuery, ui.lblSessionAll,
                                    ui.lblSessionSimilar};
    QLabel* sessionImages[] = {ui.imgSessionTable, ui.imgSessionQuery, ui.imgSessionAll,
                               ui.imgSessionSimilar};
    QToolButton* arrows[] = {ui.btnTableSessions, ui.btnQuerySessions, ui.btnAllSessions,
                             ui.JvArrowButton1};
    const QPixmap wizardPicture = style()->standardIcon(QStyle::SP_FileDialogNewFolder).pixmap(24);
    const QPixmap sessionPicture = style()->standardIcon(QStyle::SP_DialogOpenButton).pixmap(24);
    for (int kind = skTable; kind <= skSimilarTables; ++kind) {
        // The wizard runs while this dialog is still open, as a link leads on from here.
        connect(wizardLinks[kind], &QLabel::linkActivated, this, [this, kind] {
            FMainForm.RunWizard(kind);
            close();
        });
        connect(sessionLinks[kind], &QLabel::linkActivated, this, [this, kind] {
            FMainForm.OpenSession(kind);
            close();
        });
        wizardImages[kind]->setPixmap(wizardPicture);
        sessionImages[kind]->setPixmap(sessionPicture);
        connect(arrows[kind], &QToolButton::clicked, this, [this, kind] {
            FMainForm.OpenSession(kind);
            close();
        });
        // Parented to its arrow button, the menu is deleted with it; it lists the recent files as
        // read when the dialog is built and is not refreshed later.
        auto* recent = new QMenu(arrows[kind]);
        recent->setObjectName(arrows[kind]->objectName() + QStringLiteral("Menu"));
        for (const QString& file : RecentSessionFiles(SessionKinds().at(kind))) {
            connect(recent->addAction(file), &QAction::triggered, this, [this, kind, file] {
                FMainForm.OpenSessionFile(kind, file);
                close();
            });
        }
        arrows[kind]->setMenu(recent);
    }
    // The setting says "show at launch" while the box says "do not show", so both the read and the
    // write invert it; each click saves at once.
    ui.chkNotShow->setChecked(!TAppSettings::ShowLaunch());
    connect(ui.chkNotShow, &QCheckBox::clicked, this,
            [](bool checked) { TAppSettings::SaveShowLaunch(!checked); });
    connect(ui.btnClose, &QPushButton::clicked, this, &QDialog::close);
}

TStartTaskDlg::~TStartTaskDlg() = default;
