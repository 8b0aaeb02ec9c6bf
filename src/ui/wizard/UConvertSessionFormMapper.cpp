/*
 * Runs load, save and validation across a list of controllers in the order they were added. An
 * agent ties these steps to a session file and to the application's session manager. Loading reads
 * the file before the controllers read their options. Saving checks validity first, then writes
 * the controllers' state into the session, and then asks the manager to save.
 */
#include "ui/wizard/UConvertSessionFormMapper.h"

#include "app/UConvertApp.h"
#include "session/UConvertSession.h"
#include "session/USessionManager.h"
#include "ui/wizard/UDataConvertController.h"

void TConvertSessionFormMapper::LoadSessionOptions() {
    for (TDataConvertController* controller : FControllers)
        controller->LoadSessionOptions();
}

void TConvertSessionFormMapper::SaveSessionOptions() {
    for (TDataConvertController* controller : FControllers)
        controller->SaveSessionOptions();
}

bool TConvertSessionFormMapper::IsSessionOptionsValid() {
    for (TDataConvertController* controller : FControllers) {
        if (!controller->IsSessionOptionsValid())
            return false;
    }
    return true;
}

namespace {
// Throws when the application has no session manager, so callers get an exception instead of a
// null dereference.
TSessionManager& Manager() {
    TSessionManager* manager = TConvertApp::GetInstance().GetSessionManager();
    if (!manager)
        throw TException(QStringLiteral("No session manager."));
    return *manager;
}
} // namespace

void TConvertSessionSaveLoadAgent::LoadSession(const QString& fileName) {
    // The file is read into the session first, so the controllers then load the new values.
    FSession->LoadFromFile(fileName);
    FMapper.LoadSessionOptions();
}

bool TConvertSessionSaveLoadAgent::SaveSession() {
    // An invalid controller stops the save before anything is written back into the session.
    if (!FMapper.IsSessionOptionsValid())
        return false;
    FMapper.SaveSessionOptions();
    return Manager().SaveSessionAs(*FSession);
}

bool TConvertSessionSaveLoadAgent::QuerySaveOnClose() {
    try {
        // The controllers' state goes into the session before QuerySave looks at it.
        FMapper.SaveSessionOptions();
        // When QuerySave returns false, the page closes without saving. Invalid options keep the
        // page open. The catch below drops any exception, and closing goes ahead.
        if (!Manager().QuerySave(*FSession))
            return true;
        if (!FMapper.IsSessionOptionsValid())
            return false;
        Manager().SaveSessionAs(*FSession);
    } catch (const std::exception&) {
        // Closing must stay possible whatever went wrong.
    }
    return true;
}
