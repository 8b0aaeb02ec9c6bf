/*
 * Builds the wizard page windows on one shared frame. The base page sends Back, Next and Cancel to
 * optional handlers, and every close goes through OnClose. The convert page swaps in Stop, Close,
 * Save and View. BeginConvert and EndConvert switch those buttons, and the page refuses to close
 * while a copy runs.
 */
#include "ui/wizard/UWizardDlg.h"

#include "app/UException.h"
#include "session/UConvertSession.h"
#include "ui/wizard/UUIPackage.h"
#include "ui_WizardDlg.h"

#include <QCloseEvent>
#include <QPlainTextEdit>

TWizardDlg::TWizardDlg(const QString& objectName) : FFrame(std::make_unique<Ui::TWizardFrame>()) {
    FFrame->setupUi(this);
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Wizard Dlg"));
    // Blocks input to every other window while the page is shown.
    setWindowModality(Qt::ApplicationModal);
    // The step list only shows progress, so clicks on it are ignored.
    FFrame->wimg1->setAttribute(Qt::WA_TransparentForMouseEvents);
    FFrame->wimg1->setSpacing(4);
    // These buttons belong only to the convert page, which shows them again.
    for (QPushButton* button : {FFrame->btnStop, FFrame->btnClose, FFrame->btnSaveConfig, FFrame->btnView})
        button->hide();
    connect(FFrame->btnBack, &QPushButton::clicked, this, [this] {
        if (OnBack)
            OnBack(this);
    });
    connect(FFrame->btnNext, &QPushButton::clicked, this, [this] {
        if (OnNext)
            OnNext(this);
    });
    // Cancel goes through closeEvent, so it reaches OnClose just as Esc and the title-bar close
    // do.
    connect(FFrame->btnCancel, &QPushButton::clicked, this, &QWidget::close);
}

TWizardDlg::~TWizardDlg() = default;

QWidget& TWizardDlg::WorkArea() const {
    return *FFrame->pnlWork;
}

QListWidget& TWizardDlg::StepPanel() const {
    return *FFrame->wimg1;
}

QPushButton& TWizardDlg::Button(const char* name) const {
    // Looked up through GetControl, so a name not on the page raises instead of returning null.
    return *GetControl<QPushButton>(this, QString::fromLatin1(name));
}

void TWizardDlg::SetupSteps(const TWizardSteps& steps, int index) {
    QListWidget& panel = *FFrame->wimg1;
    panel.clear();
    for (const auto& [name, comment] : steps) {
        auto* item = new QListWidgetItem(name + QStringLiteral("\n    ") + comment);
        // The item text also carries the comment, so the bare step name is kept in UserRole.
        item->setData(Qt::UserRole, name);
        panel.addItem(item);
    }
    panel.setCurrentRow(index);
    // For an index outside the list, value gives an empty pair, so the title becomes empty.
    setWindowTitle(steps.value(index).first);
}

void TWizardDlg::HideBackButton() {
    FFrame->btnBack->hide();
}

void TWizardDlg::closeEvent(QCloseEvent* event) {
    // Not the dialog's own handling: it would reject, which closes again.
    event->accept();
    if (OnClose)
        OnClose(this);
}

void TSummaryDlg::ShowSummary(TConvertSession& session) {
    GetControl<QPlainTextEdit>(this, QStringLiteral("memSummary"))
        ->setPlainText(session.GetDescription());
}

TConvertDlg::TConvertDlg(const QString& objectName) : TWizardDlg(objectName) {
    Button("btnNext").hide();
    Button("btnCancel").hide();
    for (const char* name : {"btnStop", "btnClose", "btnSaveConfig", "btnView"})
        Button(name).show();
    // Stop is enabled only while a copy runs; View is enabled only after one ends.
    Button("btnStop").setEnabled(false);
    Button("btnView").setEnabled(false);
    connect(&Button("btnStop"), &QPushButton::clicked, this, [this] {
        // The executor writes "Stopped" to the output box and the log.
        if (OnStop)
            OnStop(this);
        // Re-enables Close so the page can be left after stopping.
        Button("btnClose").setEnabled(true);
    });
    connect(&Button("btnClose"), &QPushButton::clicked, this, [this] {
        // With no OnCloseQuery set, the page always closes; otherwise the handler can refuse.
        if (!OnCloseQuery || OnCloseQuery(this))
            close();
    });
    connect(&Button("btnSaveConfig"), &QPushButton::clicked, this, [this] {
        if (OnSaveSession)
            OnSaveSession(this);
    });
    connect(&Button("btnView"), &QPushButton::clicked, this, [this] {
        if (OnView)
            OnView(this);
    });
}

void TConvertDlg::BeginConvert() {
    FConverting = true;
    for (const char* name : {"btnBack", "btnClose", "btnSaveConfig", "btnView"})
        Button(name).setEnabled(false);
    Button("btnStop").setEnabled(true);
}

void TConvertDlg::EndConvert() {
    FConverting = false;
    for (const char* name : {"btnBack", "btnClose", "btnSaveConfig", "btnView"})
        Button(name).setEnabled(true);
    Button("btnStop").setEnabled(false);
}

void TConvertDlg::closeEvent(QCloseEvent* event) {
    // The copy's worker still writes into this page.
    if (FConverting) {
        // Ignoring the event keeps the page open; Close is also disabled for the whole run.
        event->ignore();
        return;
    }
    TWizardDlg::closeEvent(event);
}
