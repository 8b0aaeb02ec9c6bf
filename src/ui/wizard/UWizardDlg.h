#pragma once

#include <QDialog>
#include <QList>
#include <functional>
#include <memory>
#include <utility>

class QAbstractButton;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TConvertSession;
namespace Ui {
class TWizardFrame;
}

// The steps of a wizard: step name (the page caption) and step comment.
using TWizardSteps = QList<std::pair<QString, QString>>;

// A page of a wizard: the step panel on the left, the page's own work area, and the
// buttons Back, Next and Cancel. Pages are separate windows, one shown at a time.
class TWizardDlg : public QDialog {
    Q_OBJECT
public:
    using TEvent = std::function<void(TWizardDlg* sender)>;

    // The work area's form is set up on pnlWork by the derived page.
    explicit TWizardDlg(const QString& objectName);
    ~TWizardDlg() override;

    void SetupSteps(const TWizardSteps& steps, int index);
    void HideBackButton();
    QListWidget& StepPanel() const;
    QPushButton& Button(const char* name) const;

    TEvent OnBack;
    TEvent OnNext;
    TEvent OnClose;

protected:
    QWidget& WorkArea() const;
    void closeEvent(QCloseEvent* event) override;
    // Esc closes the page as Cancel does.
    void reject() override { close(); }

private:
    std::unique_ptr<Ui::TWizardFrame> FFrame;
};

// The last page but one: what will be copied, and how many rows.
class TSummaryDlg : public TWizardDlg {
    Q_OBJECT
public:
    using TWizardDlg::TWizardDlg;
    virtual void ShowSummary(TConvertSession& session);
};

// The page where the copy runs.
class TConvertDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TConvertDlg(const QString& objectName);
    virtual void BeginConvert();
    virtual void EndConvert();
    bool Converting() const { return FConverting; }

    TEvent OnStop;
    TEvent OnSaveSession;
    std::function<bool(TWizardDlg* sender)> OnCloseQuery;
    TEvent OnView;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool FConverting = false;
};

// A page of the kind asked for; raises "Error ItemType/DlgType: ..." for another pair.
std::unique_ptr<TWizardDlg> NewWizardPage(const QString& itemType, const QString& pageKind);
std::unique_ptr<TWizardDlg> NewItemMapPage();
