/*
 * Starts the copy wizards from a convert type or from a saved session file, and gives the main
 * window a hook that does either. The type splits into source and target kinds for the type
 * options. A session file's kind comes from its extension through the session object factory. The
 * hook raises the main window again once the wizard returns.
 */
#include "ui/wizard/UWizardLauncher.h"

#include "app/UCmdLineFileCheck.h"
#include "app/UConvertApp.h"
#include "session/UConvertSessionObjectFactory.h"
#include "session/UConvertTypeOptions.h"
#include "ui/main/UMainFormHooks.h"
#include "ui/wizard/UConvertWizard.h"

#include <QFileInfo>

namespace {
TConvertTypeOptions TypeOptions(const QString& convertType) {
    // The type splits into its source and target kinds, for example "TableToTable" into a table
    // source and a table target.
    const auto [source, dest] = TConvertTypeOptions::SplitConvertType(convertType);
    return TConvertTypeOptions(convertType, source, dest);
}
} // namespace

void RunConvertWizard(const QString& convertType) {
    const TConvertTypeOptions options = TypeOptions(convertType);
    NewConvertWizard(options)->Run();
}

void OpenSessionInWizard(const QString& fileName) {
    // A recent file deleted since would open as an empty session.
    CheckTextFile(fileName, QStringLiteral("Session file"));
    TConvertSessionObjectFactory* factory = TConvertApp::GetInstance().GetSessionObjectFactory();
    // The leading dot is added to the suffix before the lookup; with no factory the type stays
    // empty and the call raises below.
    const QString type = factory ? factory->GetConvertTypeByExtension(
                                       QLatin1Char('.') + QFileInfo(fileName).suffix())
                                 : QString();
    if (type.isEmpty())
        throw TException(QStringLiteral("Not a session file: ") + fileName);
    const TConvertTypeOptions options = TypeOptions(type);
    NewConvertWizard(options)->LoadSessionFile(fileName);
}

void RegisterConvertWizards() {
    TMainFormHooks::RunWizard = [](QWidget* mainWindow, const QString& kind,
                                   const QString& sessionFile) {
        if (sessionFile.isEmpty())
            RunConvertWizard(kind);
        else
            OpenSessionInWizard(sessionFile);
        // The wizard's modal pages may leave another window in front.
        if (mainWindow) {
            mainWindow->raise();
            mainWindow->activateWindow();
        }
    };
}
