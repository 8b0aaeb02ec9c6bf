/*
 * Drives the last wizard pages: rows to copy, log file and allowed errors, and the run itself. The
 * execute controller hands the session to a TConvertSessionExecutor that reports through a
 * TProgressConvertOutputer attached to the output controls. Execute starts the copy off the window
 * thread and returns at once; Stop asks the executor to stop and retitles the window, and Wait
 * keeps waiting until the run ends. The many-item variant adds a batch outputer before the base
 * attaches its own.
 */
#include "ui/wizard/UExecuteControllers.h"

#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "platform/UAppPaths.h"
#include "session/UConvertMiscOptions.h"
#include "session/UConvertRowsSelectOptions.h"
#include "session/UConvertSession.h"
#include "session/UConvertSessionExecutor.h"
#include "session/USessionDB.h"
#include "ui/main/UBackgroundTask.h"
#include "ui/wizard/UExecuteUIPackages.h"
#include "ui/wizard/UProgressOutputers.h"
#include "ui/wizard/UWizardPrompt.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <utility>

// ---- rows select

class TConvertRowsSelectView : public TDataConvertView {
public:
    // The initial index is set with events disabled so building the view reports no change.
    explicit TConvertRowsSelectView(TConvertRowsSelectUIPackage& package) : FPackage(package) {
        RegisterControlEvent(FPackage.cbbConvertRows);
        RegisterControlEvent(FPackage.edtConvertRows);
        connect(FPackage.cbbConvertRows, &QComboBox::currentIndexChanged, this, [this] {
            // Index 0 hides the row count and skip controls; any other index shows them.
            ShowRowControls(FPackage.cbbConvertRows->currentIndex() != 0);
            DoChange(FPackage.cbbConvertRows);
        });
        connect(FPackage.edtConvertRows, &QSpinBox::valueChanged, this,
                [this] { DoChange(FPackage.edtConvertRows); });
        connect(FPackage.edtSkipRows, &QSpinBox::valueChanged, this,
                [this] { DoChange(FPackage.edtSkipRows); });
        DisableEvents();
        FPackage.cbbConvertRows->setCurrentIndex(0);
        ShowRowControls(false);
        EnableEvents();
    }
    void ShowRowControls(bool visible) {
        FPackage.edtConvertRows->setVisible(visible);
        FPackage.edtSkipRows->setVisible(visible);
        FPackage.lblSkipRows->setVisible(visible);
    }
    TConvertRowsSelectUIPackage& FPackage;
};

void TConvertRowsSelectController::InitUI() {
    MakeView<TConvertRowsSelectUIPackage>();
}

void TConvertRowsSelectController::SaveOptions() {
    const TConvertRowsSelectUIPackage& package = PartView()->FPackage;
    FTarget->LoadRowsType = package.cbbConvertRows->currentText();
    // The row count is saved only for a type other than All: All with 500 in the box saves 0.
    FTarget->LoadRows = FTarget->LoadRowsType != QLatin1String("All")
                            ? package.edtConvertRows->value()
                            : 0;
    FTarget->SkipRows = package.edtSkipRows->value();
}

void TConvertRowsSelectController::LoadOptions() {
    SUSPEND_VIEW_EVENTS();
    const TConvertRowsSelectUIPackage& package = PartView()->FPackage;
    const int index = package.cbbConvertRows->findText(FTarget->LoadRowsType);
    if (index >= 0) {
        package.cbbConvertRows->setCurrentIndex(index);
        // A saved type not in the list leaves the combo as it was; the row controls are shown only
        // for a type named part, in any case.
        PartView()->ShowRowControls(FTarget->LoadRowsType.toLower() == QLatin1String("part"));
    }
    package.edtConvertRows->setValue(FTarget->LoadRows);
    package.edtSkipRows->setValue(FTarget->SkipRows);
}

// ---- misc

QString TConvertMiscController::DefaultLogFile() {
    // One log file per day in the application data folder, named by the current date as year,
    // month, day.
    return AppDataFolder() + QLatin1Char('/') +
           QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
}

void TConvertMiscController::InitUI() {
    FPackage = &CastUIPackage<TConvertMiscUIPackage>(UIPackage());
    QLineEdit* edit = FPackage->edtLogFile;
    // Read-only so the name changes only through the browse action.
    edit->setReadOnly(true);
    // The check keeps a repeated InitUI from adding a second browse action to the same edit.
    if (edit->actions().isEmpty()) {
        QAction* browse = edit->addAction(QIcon::fromTheme(QStringLiteral("document-open")),
                                          QLineEdit::TrailingPosition);
        browse->setObjectName(QStringLiteral("actBrowseLogFile"));
        browse->setText(QStringLiteral("..."));
        QObject::connect(browse, &QAction::triggered, edit, [this, edit] {
            const QString name = AskSaveFileName(
                edit->window(), QStringLiteral("Log File (*.log)|*.log"), QStringLiteral("log"),
                edit->text());
            if (!name.isEmpty())
                edit->setText(name);
        });
    }
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this] { CheckLogFile(); });
    // Set after the textChanged connection, so the default name is checked at once.
    edit->setText(DefaultLogFile());
}

void TConvertMiscController::CheckLogFile() {
    const QString name = FPackage->edtLogFile->text();
    if (name.isEmpty())
        return;
    QFile file(name);
    // Append keeps what an earlier run of the day wrote.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    ShowWizardMessage(QStringLiteral("Can not create log file \"") + name + QStringLiteral("\": ") +
                      file.errorString() + QStringLiteral(", please select another file."));
    // The textChanged this fires sees an empty name and returns early.
    FPackage->edtLogFile->clear();
}

void TConvertMiscController::SaveOptions() {
    FTarget->ErrorsToAllow = FPackage->edtErrorsToAllow->value();
    FTarget->LogFile = FPackage->edtLogFile->text();
}

void TConvertMiscController::LoadOptions() {
    FPackage->edtErrorsToAllow->setValue(FTarget->ErrorsToAllow);
    FPackage->edtLogFile->setText(FTarget->LogFile);
}

// ---- execute

TConvertSessionExecuteController::TConvertSessionExecuteController()
    : FOutputer(std::make_unique<TProgressConvertOutputer>()),
      FExecutor(std::make_unique<TConvertSessionExecutor>()) {
    // The executor reports through the outputer, which this controller owns alongside it.
    FExecutor->SetOutputer(FOutputer.get());
}

TConvertSessionExecuteController::~TConvertSessionExecuteController() {
    // Stopping and waiting first lets a running copy end before the executor and outputer are
    // destroyed.
    Stop();
    Wait();
}

void TConvertSessionExecuteController::InitUI() {
    auto& package = CastUIPackage<TConvertExecuteUIPackage>(UIPackage());
    const TOutputUIPackage& output = package.OutputPackage();
    FOutputer->Attach(output.pbConvert, output.lblMessage, output.memOutput, output.lblPercent,
                      output.lblNotify);
    FOutputBox = output.memOutput;
}

void TConvertSessionExecuteController::SetOptions(TDataConvertModel*) {}

void TConvertSessionExecuteController::SetSession(TConvertSession* session) {
    FSession = session;
    FExecutor->SetSession(session);
}

bool TConvertSessionExecuteController::CheckConnections() {
    for (TSessionSide side : {TSessionSide::Source, TSessionSide::Target}) {
        TDBObjectFactory* factory = DBFactoryOf(side);
        TDBLogon* logon = factory ? factory->GetLogon() : nullptr;
        // A side without a factory, logon or connection is skipped, not refused.
        if (!logon || !logon->GetConnection())
            continue;
        QString error;
        // The first failing check shows its error and keeps the run from starting.
        if (!logon->CheckConnection(&error)) {
            ShowWizardMessage(error);
            return false;
        }
    }
    return true;
}

bool TConvertSessionExecuteController::Execute(TFinished finished) {
    // A call while running, or a failed connection check, starts nothing and returns false.
    if (FRunning || !CheckConnections())
        return false;
    FOutputer->SetOutputFile(FSession ? FSession->MiscOptions().LogFile : QString());
    FOutputer->Reset();
    FOutputer->Output(QStringLiteral("Converting..."));
    if (FOutputBox && !FTitleBeforeStop.isEmpty())
        FOutputBox->window()->setWindowTitle(std::exchange(FTitleBeforeStop, QString()));
    FRunning = true;
    // The copy runs off the window thread; the page hears of it through the relay.
    auto ended = [this, finished](bool succeeded) {
        FRunning = false;
        FOutputer->Relay().Deliver();
        if (finished)
            finished(succeeded);
    };
    RunOffThread<bool>(
        &FOutputer->Relay(), [this] { return FExecutor->Execute(); }, ended,
        [ended](const QString& message) {
            ShowWizardMessage(message);
            ended(false);
        });
    // True means the run started, not that it succeeded; finished gets the result.
    return true;
}

void TConvertSessionExecuteController::Stop() {
    if (!FRunning)
        return;
    FExecutor->Stop();
    if (FOutputBox) {
        QWidget* page = FOutputBox->window();
        // Only the first Stop of a run keeps the old title, so a repeated Stop does not save the
        // stop title as the one to restore.
        if (FTitleBeforeStop.isEmpty())
            FTitleBeforeStop = page->windowTitle();
        page->setWindowTitle(QStringLiteral("RowferryConvert Stop"));
    }
}

void TConvertSessionExecuteController::Wait() {
    // Loops until the end callback clears FRunning.
    while (FRunning)
        BackgroundTask::WaitForAll(1000);
}

TNItemConvertSessionExecuteController::TNItemConvertSessionExecuteController() = default;
TNItemConvertSessionExecuteController::~TNItemConvertSessionExecuteController() = default;

void TNItemConvertSessionExecuteController::InitUI() {
    auto& package = CastUIPackage<TNItemConvertExecuteUIPackage>(UIPackage());
    // The convert pages have no item grid: the tables-level bar shows the items.
    FBatchOutputer = std::make_unique<TProgressBatchOutputer>();
    const TProgressBatchOutputUIPackage& batch = package.ProgressBatchPackage;
    // The batch outputer is given the per-item outputer, and the executor gets it before the base
    // attaches the per-item one.
    FBatchOutputer->Attach(batch.pbBatch, batch.lblBatchMessage, QStringLiteral("tables"),
                           batch.lblBatchPercent, batch.lblBatchNotify, &Outputer());
    Executor().SetBatchOutputer(FBatchOutputer.get());
    TConvertSessionExecuteController::InitUI();
}
