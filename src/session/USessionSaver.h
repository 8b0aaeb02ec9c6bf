#pragma once

#include <QString>
#include <functional>
#include <optional>

class TTaskSession;

// What the Save Session dialog shows and what the user chose in it.
struct TSessionSaveRequest {
    QString FileName;
    QString FileFilter;
    QString DefaultExt;
    // "Save Session (" display name ")".
    QString Description;
};
struct TSessionSaveChoice {
    QString FileName;
    // "Save && Make Batch File" was used.
    bool MakeBatchFile = false;
};

// The window's parts of saving: a Yes/No question and the Save Session dialog (which
// checks its file name with TSessionSaver::CompleteFileName). A command-line run has
// neither, and then nothing is asked and nothing saved.
struct TSessionSaveUI {
    std::function<bool(const QString& question)> Confirm;
    std::function<std::optional<TSessionSaveChoice>(const TSessionSaveRequest& request)> SaveDialog;
};

// Decides whether a session needs saving and saves it where the user says.
class TSessionSaver {
public:
    TSessionSaver(TTaskSession& session, TSessionSaveUI ui);

    // True when the session is not blank, differs from its file and the user wants it saved.
    bool NeedsSave() const;
    // Shows the dialog and saves to the chosen file; false when the user cancelled.
    bool ShowSaveDialog();
    bool BatchFileAsked() const { return FBatchFileAsked; }

    // The file name the dialog settles on: a bare name goes to the documents folder with
    // blanks as "_", a missing extension is added, and a new file must be creatable.
    // Answers the completed name, or raises the message the dialog shows.
    static QString CompleteFileName(const QString& typed, const QString& defaultExt);

private:
    TTaskSession* FSession;
    TSessionSaveUI FUI;
    bool FBatchFileAsked = false;
};
