#pragma once

#include "session/USessionSaver.h"

#include <functional>

// Saving sessions for the wizards: asks before closing, saves under a chosen name, and
// goes on to the batch file when the user asks for one.
class TSessionManager {
public:
    // Opens the batch file dialog for a saved session file; set by the window library.
    using TBatchFileStep = std::function<void(const QString& sessionFile)>;

    void SetUI(TSessionSaveUI ui) { FUI = std::move(ui); }
    void SetBatchFileStep(TBatchFileStep step) { FBatchFileStep = std::move(step); }

    bool QuerySave(TTaskSession& session) const;
    // True when the session's file exists afterwards.
    bool SaveSessionAs(TTaskSession& session) const;

private:
    TSessionSaveUI FUI;
    TBatchFileStep FBatchFileStep;
};
