#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QList>
#include <QWidget>
#include <memory>

namespace Ui {
class SqlForm;
}
class QMenu;
class QTimer;
class TDBObjectFactory;
class TDefinedValuesParser;
class TQueryModel;
class TSqlMruList;
class TTextViewer;
struct TSqlEditTarget;
struct TSqlRunOutcome;
struct TSqlSession;

// A window that runs SQL against one database. Statements run on a session of the
// window's own (made with the database's logon parameters), off the window's
// thread, so the window stays responsive and "Stop Execute" cancels the statement
// running. The rows of the last statement, when it returns rows, show in the grid
// and are read as the user scrolls; otherwise the affected-row count, the time and
// any error (red) show below the editor. Rows still unread keep the statement's
// transaction open, which makes a DROP or ALTER of its tables wait: left unread for
// RowsHoldMs the result is closed, and the grid keeps the rows read so far.
class TSqlForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int RowsHoldMs = 30000;
    explicit TSqlForm(TDBObjectFactory& factory, QWidget* parent = nullptr);
    ~TSqlForm() override;

    TDBObjectFactory& Factory() const { return *FFactory; }
    void Bind(TDBObjectFactory& factory);

    QString SqlText() const;
    void SetSqlText(const QString& text);
    // Loads the file into the editor and adds it to the recent files; an unreadable
    // file is reported in a box and answers false.
    bool LoadFromFile(const QString& fileName);
    bool SaveToFile(const QString& fileName);

    // Runs the selected text, or the whole text when nothing is selected.
    void RunSql();
    // Cancels the statement running and the rest of the script.
    void StopSql();
    bool IsRunning() const { return FRunning; }
    // How long unread rows keep their result open (RowsHoldMs unless set).
    void SetRowsHoldTime(int ms);

    // Writes a value into a cell of the result's table (an UPDATE by its primary
    // key), off the window thread; when the rows can not be edited the status bar
    // says why. A null text writes NULL; empty text is NULL except in text columns.
    void WriteCell(int row, int column, const QString& text);
    void PasteToGrid();

    // Runs the statement in a new window shown as a modal dialog.
    static void ShowModal(TDBObjectFactory& factory, const QString& sql, QWidget* parent);

Q_SIGNALS:
    // A run has ended and its result is on show.
    void RunFinished();

private:
    struct TInfoLine {
        QString Text;
        QColor Color;
    };

    void SetupActions();
    void SetupMenus();
    void SetRunning(bool running);
    void Finish(const TSqlRunOutcome& outcome, const TSqlEditTarget& editTarget);
    void ShowGrid(bool grid);
    void AddInfo(const QString& text, const QColor& color = Qt::black);
    void RemoveFirstInfoLine();
    void ShowInfo();
    void ShowProgress();
    void UpdateStatus();
    void HoldRows();
    void ReleaseRows();
    QString PrepareScript(const QString& script);
    void OpenFile();
    void SaveFile();
    void ChooseGridFont();
    void CellClicked(int row, int column);
    QString ElapsedSeconds() const;

    std::unique_ptr<Ui::SqlForm> FUi;
    TDBObjectFactory* FFactory = nullptr;
    std::shared_ptr<TSqlSession> FSession;
    std::unique_ptr<TDefinedValuesParser> FVariables;
    std::unique_ptr<TSqlMruList> FRecentFiles;
    std::unique_ptr<TSqlEditTarget> FEditTarget;
    TTextViewer* FTextViewer = nullptr; // a window of its own, deleted with this one
    TQueryModel* FModel = nullptr;
    QTimer* FProgressTimer = nullptr;
    QTimer* FRowsHoldTimer = nullptr;
    bool FRowsReleased = false; // closed with rows unread
    QMenu* FEditMenu = nullptr;
    QMenu* FGridMenu = nullptr;
    QList<TInfoLine> FInfoLines;
    qint64 FAffectedTotal = 0;
    qint64 FShownProgress = 0;
    QElapsedTimer FStarted;
    QString FElapsed;
    bool FRunning = false;
};
