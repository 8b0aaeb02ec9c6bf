/*
 * Runs the page sequence of a copy wizard. Build asks the subclass hooks for pages and wires up
 * navigation. It then creates the UI package, the session and the view configuration in that
 * order, since the configuration needs both of the others. Pages are shown one at a time, and Back
 * and Next move by position in FPages. Closing any page closes the rest, ends the wizard and quits
 * the local event loop that Run and LoadSessionFile wait in. The convert page's stop, save, close
 * and view actions all go to the configuration.
 */
#include "ui/wizard/UConvertWizard.h"

#include "app/UConvertApp.h"
#include "app/ULogger.h"
#include "session/UConvertSession.h"
#include "session/UConvertSessionObjectFactory.h"
#include "session/UConvertTypeOptions.h"
#include "session/USourceSetOptions.h"
#include "ui/wizard/U1To1Wizard.h"
#include "ui/wizard/UConvertSessionViewConfiguration.h"
#include "ui/wizard/UConvertUIPackage.h"
#include "ui/wizard/UItemMapController.h"
#include "ui/wizard/UNTo1Wizard.h"
#include "ui/wizard/UNToNWizard.h"
#include "ui/wizard/USessionSaveDlg.h"
#include "ui/wizard/USourceSetControllers.h"
#include "ui/wizard/UWizardPrompt.h"

TConvertWizard::TConvertWizard(const TConvertTypeOptions& options) : FTypeOptions(options) {}

TConvertWizard::~TConvertWizard() {
    // Releases the package, then the configuration, then the session in this fixed order, before
    // the member destructors deal with the pages.
    FUIPackage.reset();
    FConfiguration.reset();
    FSession.reset();
}

namespace {
bool IsSet(const QString& type) {
    return type.contains(QLatin1String("Set"));
}
} // namespace

TWizardDlg& TConvertWizard::AddPage(std::unique_ptr<TWizardDlg> page) {
    // The reference is taken before the move. Moving the unique_ptr does not move its object, so
    // the reference stays valid while FPages keeps the page.
    TWizardDlg& added = *page;
    FPages.push_back(std::move(page));
    return added;
}

void TConvertWizard::Build() {
    CreateSourcePages();
    const bool sets = IsSet(FTypeOptions.SourceType) && IsSet(FTypeOptions.DestType);
    // Example: "TableSetToTableSet" gets a "DestSet" page, while "TableSetToTable" gets a "Dest"
    // page.
    FDestPage = &AddPage(NewWizardPage(FTypeOptions.DestType, sets ? QStringLiteral("DestSet")
                                                                   : QStringLiteral("Dest")));
    CreateMiddlePages();
    FSummaryPage = &static_cast<TSummaryDlg&>(
        AddPage(NewWizardPage(FTypeOptions.DestType, QStringLiteral("Summary"))));
    FConvertPage = &static_cast<TConvertDlg&>(
        AddPage(NewWizardPage(FTypeOptions.SourceType, QStringLiteral("Convert"))));

    // Set after the subclass has added its pages. Back and Close are wired on every page,
    // including the middle pages.
    FDestPage->OnNext = [this](TWizardDlg*) { RunGuarded([this] { DestPageNext(); }); };
    FSummaryPage->OnNext = [this](TWizardDlg*) { StartConvert(); };
    for (const auto& page : FPages) {
        page->OnBack = [this](TWizardDlg* sender) { GoBack(sender); };
        page->OnClose = [this](TWizardDlg* sender) { CloseAllPages(sender); };
    }
    FConvertPage->OnStop = [this](TWizardDlg*) { FConfiguration->StopSession(); };
    FConvertPage->OnSaveSession = [this](TWizardDlg*) { FConfiguration->SaveSession(); };
    FConvertPage->OnCloseQuery = [this](TWizardDlg*) { return FConfiguration->QuerySaveOnClose(); };
    FConvertPage->OnView = [this](TWizardDlg*) { FConfiguration->ViewResult(); };

    // The package is made before the session, so AfterCreateUIPackage and BindUIPackages run while
    // no session exists yet.
    FUIPackage = NewConvertUIPackage(FTypeOptions);
    AfterCreateUIPackage();
    BindUIPackages();
    TConvertSessionObjectFactory* factory = TConvertApp::GetInstance().GetSessionObjectFactory();
    if (!factory)
        throw TException(QStringLiteral("No session object factory."));
    // The session gets its own copy of the type options, while the wizard keeps only a reference
    // to the caller's options.
    FSession = factory->NewSession(std::make_unique<TConvertTypeOptions>(FTypeOptions));
    AfterCreateSession();
    FConfiguration = std::make_unique<TConvertSessionViewConfiguration>(*FSession, *FUIPackage);
    FSteps.clear();
    FillSteps();
    // Each page receives the whole step list and its own index in FPages.
    for (size_t i = 0; i < FPages.size(); ++i)
        FPages[i]->SetupSteps(FSteps, int(i));
    InstallSessionSaveUI();
}

TWizardDlg* TConvertWizard::VisiblePage() const {
    for (const auto& page : FPages) {
        if (page->isVisible())
            return page.get();
    }
    return nullptr;
}

void TConvertWizard::ShowPage(TWizardDlg& page) {
    page.show();
    page.raise();
    page.activateWindow();
    // The new page is shown before the others are hidden.
    for (const auto& other : FPages) {
        if (other.get() != &page)
            other->hide();
    }
}

void TConvertWizard::ShowNextPage(TWizardDlg& current) {
    // The loop stops before the last page, so Next on the last page, or on a page not in the list,
    // does nothing.
    for (size_t i = 0; i + 1 < FPages.size(); ++i) {
        if (FPages[i].get() == &current) {
            ShowPage(*FPages[i + 1]);
            return;
        }
    }
}

void TConvertWizard::ShowSummaryPage() {
    FSummaryPage->ShowSummary(*FSession);
    ShowPage(*FSummaryPage);
}

TWizardDlg& TConvertWizard::AddSourceSetPage() {
    TWizardDlg& page = AddPage(NewWizardPage(FTypeOptions.SourceType, QStringLiteral("SourceSet")));
    page.HideBackButton();
    page.OnNext = [this](TWizardDlg* sender) {
        RunGuarded([this, sender] { SourceSetNext(*sender); });
    };
    return page;
}

void TConvertWizard::SourceSetNext(TWizardDlg& page) {
    // The cast is valid only for set-source kinds, whose constructor makes a
    // TNItemSourceSetController.
    auto& controller = static_cast<TNItemSourceSetController&>(FConfiguration->SourceSetController());
    controller.SaveChoiceAndNotify();
    if (!controller.IsSessionOptionsValid())
        return;
    auto& sourceSet = FSession->SourceSetOptions();
    // When the set is not empty, its first item is selected. The save and notify that follow then
    // pass that item on to the parts that depend on it.
    if (sourceSet.ItemCount() > 0)
        sourceSet.SelectItem(0);
    controller.SaveAndNotify();
    ShowNextPage(page);
}

void TConvertWizard::Start() {
    FEnded = false;
    ShowPage(*FPages.front());
}

void TConvertWizard::Run() {
    Start();
    // FEnded is checked first, so if the wizard ended during Start the call does not wait in a
    // loop that nothing will quit.
    if (!FEnded)
        FLoop.exec();
}

void TConvertWizard::OpenSessionFile(const QString& fileName) {
    TLog::GetLogger().Debug(QStringLiteral("Load session file: ") + fileName);
    FEnded = false;
    FConfiguration->LoadSession(fileName);
    ShowLoadedSession();
}

void TConvertWizard::LoadSessionFile(const QString& fileName) {
    OpenSessionFile(fileName);
    if (!FEnded)
        FLoop.exec();
}

void TConvertWizard::ShowLoadedSession() {
    ShowSummaryPage();
}

void TConvertWizard::GoBack(TWizardDlg* sender) {
    for (size_t i = 1; i < FPages.size(); ++i) {
        if (FPages[i].get() == sender) {
            ShowPage(*FPages[i - 1]);
            return;
        }
    }
}

void TConvertWizard::StartConvert() {
    ShowPage(*FConvertPage);
    Convert();
}

void TConvertWizard::Convert() {
    bool saved = false;
    RunGuarded([this, &saved] {
        FConfiguration->SaveAllOptions();
        saved = true;
    });
    // When saving the options does not complete, the copy is never started.
    if (!saved)
        return;
    FConvertPage->BeginConvert();
    // Runs when the copy ends: the page leaves its converting state first, then the item map is
    // told.
    const auto finished = [this](bool) {
        FConvertPage->EndConvert();
        RunGuarded([this] { FConfiguration->ItemMapController().ConvertFinished(); });
    };
    // A false result means the copy did not start, so the page leaves its converting state at
    // once.
    if (!FConfiguration->ExecuteSession(finished))
        FConvertPage->EndConvert();
}

void TConvertWizard::CloseAllPages(TWizardDlg* sender) {
    // Closing each page fires its OnClose again, which comes back here. FClosing makes those
    // nested calls return at once. The sender is skipped because it is already closing.
    if (FClosing)
        return;
    FClosing = true;
    for (const auto& page : FPages) {
        if (page.get() != sender)
            page->close();
    }
    FClosing = false;
    // Marks the wizard as ended and quits the loop that Run or LoadSessionFile waits in.
    FEnded = true;
    FLoop.quit();
}

std::unique_ptr<TConvertWizard> NewConvertWizard(const TConvertTypeOptions& options) {
    std::unique_ptr<TConvertWizard> wizard;
    const bool sourceSet = IsSet(options.SourceType);
    // A source that is not a set gives the one-to-one wizard. A set source gives the set-to-set
    // wizard when the target is also a set, and otherwise the set-to-one wizard.
    if (!sourceSet)
        wizard = std::make_unique<T1To1Wizard>(options);
    else if (IsSet(options.DestType))
        wizard = std::make_unique<TNToNWizard>(options);
    else
        wizard = std::make_unique<TNTo1Wizard>(options);
    // Build calls the subclass hooks, so it runs after construction is complete rather than inside
    // the constructor.
    wizard->Build();
    return wizard;
}
