/*
 * Shows the rows of one statement in a modal grid: TQueryModel reads from a TPgQuery in batches,
 * while a separate connection counts the rows in the background. ShowData opens the query in a
 * waiting run, hands it to the model, sizes the columns, runs the dialog and closes the query. The
 * model is detached before the query is closed or freed, so it never reads a closed query.
 * SetObjectFactory must come before ShowData.
 */
#include "ui/main/UViewDataForm.h"

#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "platform/UPgConnection.h"
#include "platform/UPgQuery.h"
#include "ui/main/UBackgroundTask.h"
#include "ui/main/UDialogService.h"
#include "ui/main/UQueryModel.h"
#include "ui_ViewDataForm.h"

#include <QHeaderView>
#include <QStyle>
#include <QToolBar>

TViewDataForm::TViewDataForm(QWidget* parent)
    : QDialog(parent), FUi(std::make_unique<Ui::ViewDataForm>()),
      FModel(new TQueryModel(this)) {
    FUi->setupUi(this);
    FUi->grdData->setModel(FModel);
    QStyle* style = this->style();
    const struct {
        QStyle::StandardPixmap Icon;
        const char* Hint;
        int Step;
    } moves[] = {{QStyle::SP_MediaSkipBackward, "First", -2},
                 {QStyle::SP_MediaSeekBackward, "Prior", -1},
                 {QStyle::SP_MediaSeekForward, "Next", 1},
                 {QStyle::SP_MediaSkipForward, "Last", 2}};
    for (const auto& move : moves) {
        QAction* action = FUi->dbnvgr1->addAction(style->standardIcon(move.Icon), QString::fromLatin1(move.Hint));
        const int step = move.Step;
        connect(action, &QAction::triggered, this, [this, step] {
            const int current = FUi->grdData->currentIndex().row();
            // Last counts only the rows read so far, so with 50 rows loaded it goes to row 49 and
            // fetches nothing.
            const int last = FModel->rowCount() - 1;
            MoveTo(step == -2 ? 0 : step == 2 ? last : current + step);
        });
    }
    connect(FUi->btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

TViewDataForm::~TViewDataForm() {
    FModel->SetQuery(nullptr);
}

void TViewDataForm::CloseQuery() {
    FModel->SetQuery(nullptr);
    if (FQuery)
        FQuery->Close();
    FQuery.reset();
}

void TViewDataForm::MoveTo(int row) {
    // A row past the loaded ones triggers one fetch before clamping; e.g. with 50 rows read, Next
    // on row 49 asks for row 50, fetches, and lands on 50 if rows were added, else stays on 49.
    if (row >= FModel->rowCount() && FModel->canFetchMore({}))
        FModel->fetchMore({});
    row = std::clamp(row, 0, FModel->rowCount() - 1);
    // Keeps the current column, or uses column 0 when no cell is current (column -1).
    FUi->grdData->setCurrentIndex(FModel->index(row, std::max(0, FUi->grdData->currentIndex().column())));
}

void TViewDataForm::SetObjectFactory(TDBObjectFactory& factory) {
    FFactory = &factory;
}

void TViewDataForm::StartCount(const QString& statement) {
    FUi->txtCount->clear();
    // When the dictionary says the statement can not be counted, the count box stays empty.
    if (!FFactory->GetDictionary()->SupportsRecordCount(statement))
        return;
    // On a session of its own, so a long count never holds up the grid.
    const TPgConnectParams params = FFactory->GetConnection()->Params();
    // A failed count is dropped silently and the box stays empty.
    RunOffThread<qint64>(
        this,
        [params, statement] {
            TPgConnection connection(params);
            connection.Open();
            // The statement becomes a subquery, e.g. "select * from t" turns into "select count(*)
            // from (select * from t\n) as counted"; the newline keeps a trailing line comment from
            // swallowing the closing parenthesis.
            return connection
                .Exec(QStringLiteral("select count(*) from (") + statement +
                      QStringLiteral("\n) as counted"))
                .Value(0, 0)
                .toLongLong();
        },
        [this](qint64 count) { FUi->txtCount->setText(QString::number(count) + QStringLiteral(" Records")); },
        [](const QString&) {});
}

bool TViewDataForm::ShowData(const QString& statement) {
    CloseQuery();
    TPgConnection* connection = FFactory->GetConnection();
    // Unlike the count, the rows are read on the factory's own connection, TQueryModel::FetchRows
    // at a time.
    FQuery = RunWaiting<std::unique_ptr<TPgQuery>>([connection, statement] {
        auto query = std::make_unique<TPgQuery>(connection);
        query->SetFetchRows(TQueryModel::FetchRows);
        query->Open(statement);
        return query;
    });
    FModel->SetQuery(FQuery.get());
    StartCount(statement);
    FUi->grdData->resizeColumnsToContents();
    // Columns are first sized to their contents, then capped at MaxColumnWidth pixels, so one long
    // value can not widen a column past 200.
    for (int column = 0; column < FModel->columnCount(); ++column) {
        if (FUi->grdData->columnWidth(column) > MaxColumnWidth)
            FUi->grdData->setColumnWidth(column, MaxColumnWidth);
    }
    Dialogs().Exec(*this);
    // The query is closed once the modal run ends, so no result stays open after the window is
    // gone; the answer is always true.
    CloseQuery();
    return true;
}
