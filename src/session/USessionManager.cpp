/*
 * Uses a session saver per call to ask before closing, to save under a chosen name and, when
 * asked, to go on to the batch file step.
 */
#include "session/USessionManager.h"

#include "session/UTaskSession.h"

#include <QFile>

bool TSessionManager::QuerySave(TTaskSession& session) const {
    return TSessionSaver(session, FUI).NeedsSave();
}

bool TSessionManager::SaveSessionAs(TTaskSession& session) const {
    TSessionSaver saver(session, FUI);
    saver.ShowSaveDialog();
    // Checked on disk, not from the dialog's answer, so cancelling the save of a session that
    // already has a file still answers true; BatchFileAsked is then false, so no batch step
    // follows.
    const bool exists = !session.FileName().isEmpty() && QFile::exists(session.FileName());
    if (exists && saver.BatchFileAsked() && FBatchFileStep)
        FBatchFileStep(session.FileName());
    return exists;
}
