#pragma once

#include "ui/wizard/UWizardDlg.h"

#include <QEventLoop>
#include <memory>
#include <vector>

class TConvertSession;
class TConvertSessionViewConfiguration;
class TConvertTypeOptions;
class TConvertUIPackage;

// Sets up one copy of one session kind over a sequence of pages and runs it. Build
// after construction; then Run (or LoadSessionFile) until the wizard ends.
class TConvertWizard {
public:
    explicit TConvertWizard(const TConvertTypeOptions& options);
    virtual ~TConvertWizard();
    TConvertWizard(const TConvertWizard&) = delete;
    TConvertWizard& operator=(const TConvertWizard&) = delete;

    void Build();
    // Shows the first page and returns at once; Run also waits for the end.
    void Start();
    void Run();
    // Loads the file and shows the summary page; LoadSessionFile also waits.
    void OpenSessionFile(const QString& fileName);
    void LoadSessionFile(const QString& fileName);
    bool Ended() const { return FEnded; }

    TConvertSession& Session() const { return *FSession; }
    TConvertSessionViewConfiguration& Configuration() const { return *FConfiguration; }
    const std::vector<std::unique_ptr<TWizardDlg>>& Pages() const { return FPages; }
    TWizardDlg* VisiblePage() const;
    TSummaryDlg& SummaryPage() const { return *FSummaryPage; }
    TConvertDlg& ConvertPage() const { return *FConvertPage; }

protected:
    virtual void CreateSourcePages() = 0;
    virtual void CreateMiddlePages() = 0;
    virtual void FillSteps() = 0;
    virtual void BindUIPackages() = 0;
    virtual void AfterCreateSession() {}
    virtual void AfterCreateUIPackage() {}
    virtual void DestPageNext() = 0;
    virtual void ShowLoadedSession();

    TWizardDlg& AddPage(std::unique_ptr<TWizardDlg> page);
    // Shows the page at the position and hides the others.
    void ShowPage(TWizardDlg& page);
    void ShowNextPage(TWizardDlg& current);
    void ShowSummaryPage();
    // The first page of the many-item kinds, the source set.
    TWizardDlg& AddSourceSetPage();

    const TConvertTypeOptions& FTypeOptions;
    std::unique_ptr<TConvertSession> FSession;
    std::unique_ptr<TConvertUIPackage> FUIPackage;
    std::unique_ptr<TConvertSessionViewConfiguration> FConfiguration;
    TWizardSteps FSteps;
    TWizardDlg* FDestPage = nullptr;

private:
    void SourceSetNext(TWizardDlg& page);
    void GoBack(TWizardDlg* sender);
    void StartConvert();
    void Convert();
    void CloseAllPages(TWizardDlg* sender);

    TSummaryDlg* FSummaryPage = nullptr;
    TConvertDlg* FConvertPage = nullptr;
    std::vector<std::unique_ptr<TWizardDlg>> FPages;
    bool FClosing = false;
    bool FEnded = false;
    QEventLoop FLoop;
};

// The wizard of a session kind ("TableToTable", "QueryToTable", "TableSetToTable" or
// "TableSetToTableSet"), built and ready to run. The type options must outlive it.
std::unique_ptr<TConvertWizard> NewConvertWizard(const TConvertTypeOptions& options);
