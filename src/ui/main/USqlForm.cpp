/*
 * Runs SQL scripts, typed or loaded into an editor, on a session of the window's own, away from
 * the UI thread. It shows either messages or a lazily fetched grid of the result, which may be
 * editable. RunSql copies the logon's parameters into the shared TSqlSession, prepares the script
 * with its variables and prompted macros, and hands Runner->Run to a worker. Finish then gives the
 * session's query to the TQueryModel. While rows remain unread a hold timer runs, and when it
 * fires ReleaseRows closes the cursor. Cell edits go through EditRequested to WriteCell, which
 * updates the row on a separate connection off the thread. FRunning, set by SetRunning, keeps the
 * UI away from the session while work is going on.
 */
#include "ui/main/USqlForm.h"

#include "app/UException.h"
#include "app/ULogger.h"
#include "db/UDBObjectFactory.h"
#include "db/UDefinedValuesParser.h"
#include "db/USqlEditTarget.h"
#include "db/USqlScriptRunner.h"
#include "platform/UPgConnection.h"
#include "platform/UPgQuery.h"
#include "ui/main/UBackgroundTask.h"
#include "ui/main/UDialogService.h"
#include "ui/main/UQueryModel.h"
#include "ui/main/USqlEditor.h"
#include "ui/main/USqlMruList.h"
#include "ui/main/UTextViewer.h"
#include "ui_SqlForm.h"

#include "ui/main/UQsci.h"
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <mutex>

// The window's own session: the worker thread uses it while a run lasts, the
// window (model, edits) only between runs. Shared so that a window closed during a
// run leaves it to the worker until the cancelled statement returns.
struct TSqlSession {
    // The query and the runner both work on Connection, so it must be made first. Members are
    // built in declaration order, which keeps that true.
    TSqlSession()
        : Connection(std::make_unique<TPgConnection>()),
          Query(std::make_unique<TPgQuery>(Connection.get())),
          Runner(std::make_unique<TSqlScriptRunner>(*Connection, *Query)) {
        // Notices can arrive on the worker thread during a run, so they are gathered under
        // NoticesLock and taken by the window in Finish.
        Connection->SetNoticeHandler([this](const QString& notice) {
            std::lock_guard lock(NoticesLock);
            Notices << notice.trimmed();
        });
        // Progress is atomic because the worker stores affected counts while the window's 200 ms
        // timer reads them in ShowProgress.
        Runner->SetOnProgress([this](qint64 affected) { Progress = affected; });
    }
    QStringList TakeNotices() {
        std::lock_guard lock(NoticesLock);
        // Empties the list as it takes it, so each notice is shown only once.
        return std::exchange(Notices, {});
    }

    std::unique_ptr<TPgConnection> Connection;
    std::unique_ptr<TPgQuery> Query;
    std::unique_ptr<TSqlScriptRunner> Runner;
    // Edits of the grid: a session of their own, so that each commits at once and
    // none waits inside the transaction of the rows still being read.
    std::unique_ptr<TPgConnection> EditConnection = std::make_unique<TPgConnection>();
    std::atomic<qint64> Progress{0};
    std::mutex NoticesLock;
    QStringList Notices;
};

// What a run hands back to the window.
struct TSqlFormRun {
    // The result of Runner->Run. EditTarget is looked up only when the run returned rows.
    TSqlRunOutcome Outcome;
    TSqlEditTarget EditTarget;
};

namespace {
const QString SqlFilter = QStringLiteral("Sql file (*.sql)|*.sql");
// Columns sized to their contents are capped at this many pixels in Finish.
constexpr int MaxColumnWidth = 200;

// Lists the types that can hold empty text. In any other column, WriteCell treats empty input as
// NULL.
bool IsTextKind(TFieldType kind) {
    switch (kind) {
    case TFieldType::ftString:
    case TFieldType::ftWideString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftFixedWideChar:
    case TFieldType::ftMemo:
    case TFieldType::ftWideMemo:
        return true;
    default:
        return false;
    }
}

// Whether the rows can be edited, asked beside the open cursor without harming it.
TSqlEditTarget FindEditTarget(TSqlSession& session) {
    try {
        return InSavepoint(*session.Connection, QStringLiteral("rowferry_edit_target"), [&] {
            return TSqlEditTarget::Find(*session.Connection, session.Query->Fields());
        });
    } catch (const TException& e) {
        TSqlEditTarget target;
        target.ReadOnlyReason = QStringLiteral("Read-only: ") + e.Message();
        return target;
    }
}

void SetIcon(QToolButton* button, QStyle::StandardPixmap icon) {
    button->setIcon(button->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}
} // namespace

TSqlForm::TSqlForm(TDBObjectFactory& factory, QWidget* parent)
    : QWidget(parent), FUi(std::make_unique<Ui::SqlForm>()),
      FSession(std::make_shared<TSqlSession>()),
      FVariables(std::make_unique<TDefinedValuesParser>()),
      FRecentFiles(std::make_unique<TSqlMruList>()),
      FEditTarget(std::make_unique<TSqlEditTarget>()) {
    FUi->setupUi(this);
    // The form deletes itself when closed. ShowModal turns this off for a form that its dialog
    // owns.
    setAttribute(Qt::WA_DeleteOnClose);
    SetupSqlEditor(*FUi->edtSql);
    FModel = new TQueryModel(this);
    FUi->SqlGrid->setModel(FModel);
    // A child of the form, shown as its own top-level window for memo and binary cells.
    FTextViewer = new TTextViewer(this);
    FTextViewer->setWindowFlag(Qt::Window);
    FProgressTimer = new QTimer(this);
    FProgressTimer->setInterval(200);
    connect(FProgressTimer, &QTimer::timeout, this, &TSqlForm::ShowProgress);
    FRowsHoldTimer = new QTimer(this);
    // Single shot: fires once, RowsHoldMs after the rows last grew or a run finished, unless
    // HoldRows restarts or stops it first.
    FRowsHoldTimer->setSingleShot(true);
    FRowsHoldTimer->setInterval(RowsHoldMs);
    connect(FRowsHoldTimer, &QTimer::timeout, this, &TSqlForm::ReleaseRows);
    // Each batch read restarts the hold wait and refreshes the record count.
    connect(FModel, &QAbstractItemModel::rowsInserted, this, [this] {
        HoldRows();
        UpdateStatus();
    });
    // A failed fetch keeps the rows read so far and reports its message in red and in the status
    // bar.
    connect(FModel, &TQueryModel::FetchFailed, this, [this](const QString& message) {
        AddInfo(message, Qt::red);
        FUi->SqlStatusBar->showMessage(message);
    });
    connect(FUi->SqlGrid, &TPanDBGrid::CellClicked, this, &TSqlForm::CellClicked);
    // Edits from the grid are written to the database by WriteCell; the model does not keep them
    // itself.
    connect(FModel, &TQueryModel::EditRequested, this, &TSqlForm::WriteCell);
    FUi->splSql->setStretchFactor(0, 1);
    FUi->splSql->setStretchFactor(1, 1);
    SetupActions();
    SetupMenus();
    ShowGrid(false);
    SetRunning(false);
    Bind(factory);
}

TSqlForm::~TSqlForm() {
    // The model reads the session's query; the query goes with the session.
    FModel->SetQuery(nullptr);
    if (FRunning)
        FSession->Runner->Stop();
}

void TSqlForm::SetupActions() {
    // F8 and F5 both run the script.
    FUi->actRunSql->setShortcuts({QKeySequence(Qt::Key_F8), QKeySequence(Qt::Key_F5)});
    for (QAction* action :
         {FUi->actRunSql, FUi->actClear, FUi->actPause, FUi->actCopyGrid, FUi->actPasteGrid}) {
        // These shortcuts act only while focus is inside this form, so several SQL windows do not
        // catch each other's keys.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
    // Only in the grid: Ctrl+0 typed in the editor must not change a cell.
    FUi->actSetNull->setShortcutContext(Qt::WidgetShortcut);
    FUi->SqlGrid->addAction(FUi->actSetNull);
    FUi->tbRun->setDefaultAction(FUi->actRunSql);
    FUi->tbClear->setDefaultAction(FUi->actClear);
    FUi->tbBreak->setDefaultAction(FUi->actPause);
    FUi->tbLoad->setText(QStringLiteral("Open"));
    FUi->tbSave->setText(QStringLiteral("Save"));
    FUi->btnWrap->setText(QStringLiteral("Wrap"));
    FUi->actRunSql->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    FUi->actClear->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    FUi->actPause->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    SetIcon(FUi->tbLoad, QStyle::SP_DialogOpenButton);
    SetIcon(FUi->tbSave, QStyle::SP_DialogSaveButton);
    SetIcon(FUi->tbClear, QStyle::SP_DialogResetButton);
    SetIcon(FUi->tbRun, QStyle::SP_MediaPlay);
    SetIcon(FUi->tbBreak, QStyle::SP_MediaStop);
    SetIcon(FUi->btnWrap, QStyle::SP_ArrowRight);
    SetIcon(FUi->btnFirst, QStyle::SP_MediaSkipBackward);
    SetIcon(FUi->btnPrior, QStyle::SP_MediaSeekBackward);
    SetIcon(FUi->btnNext, QStyle::SP_MediaSeekForward);
    SetIcon(FUi->btnLast, QStyle::SP_MediaSkipForward);
    for (QToolButton* button : {FUi->btnFirst, FUi->btnPrior, FUi->btnNext, FUi->btnLast})
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);

    connect(FUi->actRunSql, &QAction::triggered, this, &TSqlForm::RunSql);
    connect(FUi->actClear, &QAction::triggered, this, [this] { FUi->edtSql->clear(); });
    connect(FUi->actPause, &QAction::triggered, this, &TSqlForm::StopSql);
    connect(FUi->actCopyGrid, &QAction::triggered, FUi->SqlGrid, &TPanDBGrid::CopyToClipboard);
    connect(FUi->actPasteGrid, &QAction::triggered, this, &TSqlForm::PasteToGrid);
    // Ignored during a run or an edit. The model itself checks that the result is editable and
    // that the cell is not already NULL.
    connect(FUi->actSetNull, &QAction::triggered, this, [this] {
        if (!FRunning)
            FModel->RequestNull(FUi->SqlGrid->currentIndex());
    });
    connect(FUi->tbLoad, &QToolButton::clicked, this, &TSqlForm::OpenFile);
    connect(FUi->tbSave, &QToolButton::clicked, this, &TSqlForm::SaveFile);
    connect(FUi->btnWrap, &QToolButton::toggled, this, [this](bool on) {
        FUi->edtSql->setWrapMode(on ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    });

    // Makes a row current, clamped into the rows held, keeping the current column or the first one
    // when none is current. With 30 rows, move(45) lands on row 29; with no rows it does nothing.
    auto move = [this](int row) {
        if (FModel->rowCount() == 0)
            return;
        row = std::clamp(row, 0, FModel->rowCount() - 1);
        const int column = std::max(0, FUi->SqlGrid->currentIndex().column());
        FUi->SqlGrid->setCurrentIndex(FModel->index(row, column));
    };
    connect(FUi->btnFirst, &QToolButton::clicked, this, [move] { move(0); });
    connect(FUi->btnPrior, &QToolButton::clicked, this,
            [this, move] { move(FUi->SqlGrid->CurrentRecNo() - 1); });
    // At the last row held, Next fetches one more batch first, so it can step past what has been
    // read.
    connect(FUi->btnNext, &QToolButton::clicked, this, [this, move] {
        const int next = FUi->SqlGrid->CurrentRecNo() + 1;
        if (next >= FModel->rowCount() && FModel->canFetchMore(QModelIndex()))
            FModel->fetchMore(QModelIndex());
        move(next);
    });
    connect(FUi->btnLast, &QToolButton::clicked, this, [this, move] {
        // Reads every remaining row first, so the row it lands on is the true last one unless a
        // fetch fails.
        FModel->FetchAll();
        move(FModel->rowCount() - 1);
    });
}

void TSqlForm::SetupMenus() {
    QsciScintilla* editor = FUi->edtSql;
    FEditMenu = new QMenu(this);
    FEditMenu->setObjectName(QStringLiteral("pmEdit"));
    FEditMenu->addAction(QStringLiteral("Cu&t"), QKeySequence::Cut, editor, &QsciScintilla::cut);
    FEditMenu->addAction(QStringLiteral("&Copy"), QKeySequence::Copy, editor, &QsciScintilla::copy);
    FEditMenu->addAction(QStringLiteral("&Paste"), QKeySequence::Paste, editor,
                         &QsciScintilla::paste);
    FEditMenu->addAction(QStringLiteral("&Undo"), QKeySequence::Undo, editor, &QsciScintilla::undo);
    // selectAll takes an argument, so a lambda stands in for the member pointer.
    FEditMenu->addAction(QStringLiteral("Select &All"), QKeySequence::SelectAll, editor,
                         [editor] { editor->selectAll(); });
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor, &QWidget::customContextMenuRequested, this,
            [this, editor](const QPoint& at) { FEditMenu->popup(editor->mapToGlobal(at)); });

    FGridMenu = new QMenu(this);
    FGridMenu->setObjectName(QStringLiteral("pmGrid"));
    FGridMenu->addAction(QStringLiteral("Font"), this, &TSqlForm::ChooseGridFont);
    FGridMenu->addAction(FUi->actCopyGrid);
    FGridMenu->addAction(FUi->actPasteGrid);
    FGridMenu->addAction(FUi->actSetNull);
    FUi->SqlGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid is a scroll area that reports positions relative to its viewport, so the viewport
    // maps the point to the screen.
    connect(FUi->SqlGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        FGridMenu->popup(FUi->SqlGrid->viewport()->mapToGlobal(at));
    });
}

void TSqlForm::Bind(TDBObjectFactory& factory) {
    // Only a pointer is kept. RunSql asks the factory for the logon connection, so the factory
    // must outlive the form.
    FFactory = &factory;
}

QString TSqlForm::SqlText() const {
    return FUi->edtSql->text();
}

void TSqlForm::SetSqlText(const QString& text) {
    FUi->edtSql->setText(text);
}

// Used both for runs and for single cell updates. It disables running, pasting, setting NULL and
// the grid, and enables Stop only while busy.
void TSqlForm::SetRunning(bool running) {
    FRunning = running;
    FUi->actRunSql->setEnabled(!running);
    FUi->actPause->setEnabled(running);
    FUi->actPasteGrid->setEnabled(!running);
    FUi->actSetNull->setEnabled(!running);
    FUi->tbLoad->setEnabled(!running);
    FUi->SqlGrid->setEnabled(!running);
    if (running) {
        FUi->edtSql->viewport()->setCursor(Qt::BusyCursor);
        // Reset before the worker starts, so a count left from the last run is never shown.
        FSession->Progress = 0;
        FShownProgress = 0;
        FProgressTimer->start();
    } else {
        FUi->edtSql->viewport()->unsetCursor();
        FProgressTimer->stop();
    }
}

void TSqlForm::ShowGrid(bool grid) {
    FUi->pnlGrid->setVisible(grid);
    FUi->pnlInfo->setVisible(!grid);
}

void TSqlForm::AddInfo(const QString& text, const QColor& color) {
    FInfoLines.append({text, color});
    ShowInfo();
}

void TSqlForm::RemoveFirstInfoLine() {
    if (!FInfoLines.isEmpty())
        FInfoLines.removeFirst();
    ShowInfo();
}

// Rebuilds the memo from FInfoLines every time, which lets ShowProgress rewrite the first line and
// Finish remove it. It then scrolls to the end.
void TSqlForm::ShowInfo() {
    QTextEdit* info = FUi->memInfo;
    info->clear();
    for (const TInfoLine& line : FInfoLines) {
        info->setTextColor(line.Color);
        info->append(line.Text);
    }
    info->verticalScrollBar()->setValue(info->verticalScrollBar()->maximum());
}

void TSqlForm::ShowProgress() {
    const qint64 affected = FSession->Progress;
    // Nothing is redrawn when the count has not changed or when there is no first line to rewrite.
    // That first line is the "Executing..." line RunSql added.
    if (affected == FShownProgress || FInfoLines.isEmpty())
        return;
    FShownProgress = affected;
    FInfoLines.first().Text = QStringLiteral("Executing... %1 Affected").arg(affected);
    ShowInfo();
}

QString TSqlForm::ElapsedSeconds() const {
    // Seconds since RunSql started, to three decimals: 1234 ms gives "1.234".
    return QString::number(double(FStarted.elapsed()) / 1000.0, 'f', 3);
}

// The variables in, then each macro's value asked.
QString TSqlForm::PrepareScript(const QString& script) {
    const QStringList lines = script.split(QLatin1Char('\n'));
    // The parser reads the script's lines only while collecting. The pointer is set back to null
    // at the end because lines is a local.
    FVariables->SetLines(&lines);
    FVariables->Collect();
    QString text = FVariables->Replace(TDefinedValuesParser::WithoutDefineLines(script));
    QMap<QString, QString> values;
    // Asks once for each macro name. A cancelled prompt leaves no text for that macro.
    for (const QString& name : TDefinedValuesParser::MacroNames(text)) {
        const auto value = Dialogs().PromptValue(
            this, QStringLiteral("Set Value"),
            QStringLiteral("Enter value for ") + QLatin1Char('"') + name + QLatin1Char('"'),
            QString());
        values.insert(name, value.value_or(QString()));
    }
    FVariables->SetLines(nullptr);
    return values.isEmpty() ? text : TDefinedValuesParser::ReplaceMacros(text, values);
}

void TSqlForm::RunSql() {
    if (FRunning)
        return;
    FAffectedTotal = 0;
    FStarted.start();
    FUi->SqlStatusBar->clearMessage();
    FInfoLines.clear();
    AddInfo(QStringLiteral("Executing..."));
    ShowGrid(false);
    // A selection runs on its own; otherwise the whole editor text runs.
    QString script = FUi->edtSql->hasSelectedText() ? FUi->edtSql->selectedText() : SqlText();
    TLog::GetLogger().Debug(QStringLiteral("TSqlForm.Execute: ") + script);
    script = PrepareScript(script);

    // The grid lets go of the session's query before the run reuses it.
    FModel->SetQuery(nullptr);
    FRowsHoldTimer->stop();
    FRowsReleased = false;
    // The form runs on its own connection. The logon is only checked here and lends its
    // parameters.
    TPgConnection* logon = FFactory->GetConnection();
    if (!logon || !logon->IsConnected()) {
        // The error takes the place of the "Executing..." line.
        RemoveFirstInfoLine();
        AddInfo(QStringLiteral("The database is not logged on."), Qt::red);
        return;
    }
    FSession->Connection->SetParams(logon->Params());
    SetRunning(true);
    // The worker captures the shared_ptr, not the form, so the session stays alive if the window
    // closes in the middle of a run.
    std::shared_ptr<TSqlSession> session = FSession;
    RunOffThread<TSqlFormRun>(
        this,
        [session, script] {
            TSqlFormRun run{session->Runner->Run(script), {}};
            // The edit target is also looked up on the worker, and only for results with rows.
            if (run.Outcome.HasRows)
                run.EditTarget = FindEditTarget(*session);
            return run;
        },
        [this](TSqlFormRun run) { Finish(run.Outcome, run.EditTarget); },
        [this](const QString& message) {
            TSqlRunOutcome outcome;
            outcome.Error = message;
            Finish(outcome, {});
        });
}

void TSqlForm::StopSql() {
    if (!FRunning)
        return;
    FSession->Runner->Stop();
    // The edit connection is cancelled too, because FRunning also covers a cell update started by
    // WriteCell.
    FSession->EditConnection->Cancel();
}

void TSqlForm::Finish(const TSqlRunOutcome& outcome, const TSqlEditTarget& editTarget) {
    SetRunning(false);
    *FEditTarget = editTarget;
    FElapsed = ElapsedSeconds();
    FAffectedTotal = outcome.Affected;
    // Drops the "Executing..." line so the notices and results follow in its place.
    RemoveFirstInfoLine();
    for (const QString& notice : FSession->TakeNotices())
        AddInfo(notice);
    if (!outcome.Error.isEmpty()) {
        AddInfo(outcome.Error, Qt::red);
        // An empty line after an error keeps it apart from what follows.
        AddInfo(QString());
    }
    if (outcome.Stopped)
        AddInfo(QStringLiteral("Stopped by the user."));
    if (outcome.HasRows) {
        // The model borrows the query. The query stays open and is read only by the model until
        // the next run or until the window closes.
        FModel->SetQuery(FSession->Query.get());
        FModel->SetEditable(FEditTarget->Editable());
        // Columns fit their contents first, then any column wider than MaxColumnWidth is capped: a
        // 350-pixel column becomes 200.
        FUi->SqlGrid->resizeColumnsToContents();
        QHeaderView* header = FUi->SqlGrid->horizontalHeader();
        for (int column = 0; column < FModel->columnCount(); ++column)
            if (header->sectionSize(column) > MaxColumnWidth)
                header->resizeSection(column, MaxColumnWidth);
        ShowGrid(true);
        // Starts the hold wait while unread rows remain.
        HoldRows();
        UpdateStatus();
    } else {
        ShowGrid(false);
        AddInfo(QStringLiteral("%1 Affected").arg(FAffectedTotal));
        AddInfo(FElapsed + QStringLiteral(" seconds. "));
    }
    // Emitted after results with rows, after results without rows, and after errors.
    Q_EMIT RunFinished();
}

void TSqlForm::SetRowsHoldTime(int ms) {
    // The new interval applies at once, because HoldRows restarts the wait.
    FRowsHoldTimer->setInterval(ms);
    HoldRows();
}

// (Re)starts the wait while rows remain unread.
void TSqlForm::HoldRows() {
    if (FModel->Query() && !FModel->AllFetched())
        FRowsHoldTimer->start();
    else
        FRowsHoldTimer->stop();
}

void TSqlForm::ReleaseRows() {
    // There is nothing to release during a run, with no result, or once every row has been read.
    if (FRunning || !FModel->Query() || FModel->AllFetched())
        return;
    try {
        FSession->Query->Close(); // ends the transaction the cursor was read in
    } catch (const TException& e) {
        // A failed close is reported, but the rows still count as released, and the status says
        // so.
        AddInfo(e.Message(), Qt::red);
    }
    FRowsReleased = true;
    UpdateStatus();
}

void TSqlForm::UpdateStatus() {
    if (!FModel->Query())
        return;
    // The count is of the rows read: counting apart would run the statement twice.
    const bool more = FRowsReleased || !FModel->AllFetched();
    // With 150 rows held, more unread and "0.532" elapsed, this gives "150+ record(s)  0.532
    // second(s)".
    QString status = QStringLiteral("%1%2 record(s)  %3 second(s)")
                         .arg(FModel->rowCount())
                         .arg(more ? QStringLiteral("+") : QString(), FElapsed);
    if (FRowsReleased)
        status += QStringLiteral("  The rest was not read: the result was closed after %1 s "
                                 "unread; run it again to read on.")
                      .arg(FRowsHoldTimer->interval() / 1000.0);
    if (!FEditTarget->Editable())
        status += QStringLiteral("  ") + FEditTarget->ReadOnlyReason;
    FUi->SqlStatusBar->showMessage(status);
}

void TSqlForm::WriteCell(int row, int column, const QString& text) {
    // Edits are dropped while busy, with no result, and for a cell outside the rows and columns
    // held.
    if (FRunning || !FModel->Query() || row < 0 || column < 0 || row >= FModel->rowCount() ||
        column >= FModel->FieldCount())
        return;
    // A read-only result only refreshes the status, which shows the reason.
    if (!FEditTarget->Editable()) {
        UpdateStatus();
        return;
    }
    // Only text columns hold empty text; elsewhere empty means NULL.
    const bool null = text.isNull() || (text.isEmpty() && !IsTextKind(FModel->FieldKind(column)));
    // nullopt asks for NULL. Empty text in an integer column is written as NULL, while in a text
    // column it is written as empty text.
    const std::optional<QString> value = null ? std::nullopt : std::optional<QString>(text);
    // The edit connection takes the run's parameters before each edit and is opened on the worker.
    FSession->EditConnection->SetParams(FSession->Connection->Params());
    SetRunning(true);
    std::shared_ptr<TSqlSession> session = FSession;
    RunOffThread<std::optional<QString>>(
        this,
        [session, target = *FEditTarget, values = FModel->Row(row), column, value] {
            session->EditConnection->Open();
            return target.Update(*session->EditConnection, values, column, value);
        },
        [this, row, column](std::optional<QString> stored) {
            SetRunning(false);
            // The cell shows the value the update returned as stored, and NULL when none came
            // back.
            FModel->SetValue(row, column, stored.value_or(QString()));
            FUi->SqlStatusBar->showMessage(QStringLiteral("1 row updated."));
        },
        [this](const QString& message) {
            SetRunning(false);
            AddInfo(message, Qt::red);
            AddInfo(QString());
            FUi->SqlStatusBar->showMessage(QStringLiteral("Update failed: ") + message);
        });
}

void TSqlForm::PasteToGrid() {
    const QModelIndex current = FUi->SqlGrid->currentIndex();
    if (!current.isValid())
        return;
    const QString text = QApplication::clipboard()->text();
    // An empty clipboard pastes empty text, not NULL.
    WriteCell(current.row(), current.column(), text.isNull() ? QString(QLatin1String("")) : text);
}

bool TSqlForm::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Dialogs().ShowError(this, QStringLiteral("Can not open file \"%1\": %2")
                                      .arg(fileName, file.errorString()));
        return false;
    }
    // The file is read as UTF-8. Only a file that opened is added to the recent files.
    SetSqlText(QString::fromUtf8(file.readAll()));
    FRecentFiles->Add(fileName);
    return true;
}

bool TSqlForm::SaveToFile(const QString& fileName) {
    QFile file(fileName);
    // A failed open, write or flush shows the error and leaves the recent files unchanged.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(SqlText().toUtf8()) < 0 || !file.flush()) {
        Dialogs().ShowError(this, QStringLiteral("Can not write file \"%1\": %2")
                                      .arg(fileName, file.errorString()));
        return false;
    }
    file.close();
    FRecentFiles->Add(fileName);
    return true;
}

void TSqlForm::OpenFile() {
    const QString fileName = Dialogs().GetOpenFileName(this, SqlFilter, QStringLiteral("sql"));
    if (!fileName.isEmpty())
        LoadFromFile(fileName);
}

void TSqlForm::SaveFile() {
    // An empty editor is not saved.
    if (SqlText().isEmpty())
        return;
    const QString fileName = Dialogs().GetSaveFileName(this, SqlFilter, QStringLiteral("sql"));
    if (fileName.isEmpty() || !SaveToFile(fileName))
        return;
    Dialogs().ShowMessage(this, QStringLiteral("Sql File ") + QLatin1Char('"') + fileName +
                                    QLatin1Char('"') + QStringLiteral(" Saved"));
}

void TSqlForm::ChooseGridFont() {
    QFontDialog dialog(FUi->SqlGrid->font(), this);
    dialog.setObjectName(QStringLiteral("GridFontDialog"));
    if (Dialogs().Exec(dialog) == QDialog::Accepted)
        FUi->SqlGrid->setFont(dialog.selectedFont());
}

void TSqlForm::CellClicked(int row, int column) {
    if (row < 0 || column < 0 || column >= FModel->FieldCount())
        return;
    const TFieldType kind = FModel->FieldKind(column);
    const QString value = FModel->Value(row, column);
    // Memo cells open in the text viewer as they are. Binary cells drop the leading \x of
    // PostgreSQL's hex form and show the hex digits in capitals. Other kinds open nothing.
    if (kind == TFieldType::ftMemo || kind == TFieldType::ftWideMemo)
        FTextViewer->ShowText(value);
    else if (kind == TFieldType::ftVarBytes || kind == TFieldType::ftBlob)
        FTextViewer->ShowText(value.startsWith(QStringLiteral("\\x")) ? value.mid(2).toUpper()
                                                                     : value);
}

void TSqlForm::ShowModal(TDBObjectFactory& factory, const QString& sql, QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("SqlDialog"));
    dialog.setWindowTitle(sql);
    dialog.resize(820, 560);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* form = new TSqlForm(factory, &dialog);
    // The dialog owns and deletes the form, so the form must not also delete itself on close.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    layout->addWidget(form);
    form->SetSqlText(sql);
    // The run starts before the dialog is shown, and Exec blocks until the dialog is closed.
    form->RunSql();
    Dialogs().Exec(dialog);
}
