/*
 * Carries out saving through the window callbacks in TSessionSaveUI. It asks a Yes/No question
 * before a changed session is closed. It shows the Save dialog, writes the session to the chosen
 * file and records whether a batch file was asked for. It also completes and checks the file name
 * the dialog was given.
 */
#include "session/USessionSaver.h"

#include "app/UException.h"
#include "engine/UDocumentsFolder.h"
#include "session/UTaskSession.h"

#include <QFile>
#include <QFileInfo>

TSessionSaver::TSessionSaver(TTaskSession& session, TSessionSaveUI ui)
    : FSession(&session), FUI(std::move(ui)) {}

bool TSessionSaver::NeedsSave() const {
    // A missing Confirm callback means there is no window, so nothing is asked and the answer is
    // no save.
    if (FSession->IsBlank() || !FSession->IsModified() || !FUI.Confirm)
        return false;
    return FUI.Confirm(QStringLiteral("Save changed session now?\r\n") +
                       FSession->GetDisplayName());
}

bool TSessionSaver::ShowSaveDialog() {
    // Reset first, so a cancelled or windowless call never reports an earlier call's batch file
    // request.
    FBatchFileAsked = false;
    if (!FUI.SaveDialog)
        return false;
    QString description = FSession->GetDisplayName();
    // The display name may span lines; each CR LF becomes two spaces so the dialog title stays on
    // one line.
    description.replace(QStringLiteral("\r\n"), QStringLiteral("  "));
    const std::optional<TSessionSaveChoice> choice =
        FUI.SaveDialog({FSession->FileName(), FSession->FileFilter(), FSession->DefaultExt(),
                        QStringLiteral("Save Session (") + description + QLatin1Char(')')});
    if (!choice)
        return false;
    FSession->SaveToFile(choice->FileName);
    FBatchFileAsked = choice->MakeBatchFile;
    return true;
}

QString TSessionSaver::CompleteFileName(const QString& typed, const QString& defaultExt) {
    QString name = typed.trimmed();
    if (name.isEmpty())
        throw TException(QStringLiteral("Please choose/enter Sessoin file."));
    // A name with no "/" counts as bare; for example, "my session" becomes "<documents
    // folder>/my_session" before the extension is added.
    if (!name.contains(QLatin1Char('/'))) {
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        name = DocumentsFolder() + QLatin1Char('/') + name;
    }
    if (QFileInfo(name).suffix().isEmpty())
        name += QLatin1Char('.') + defaultExt;
    if (QFile::exists(name))
        return name;
    // Opening for writing creates the file, so a new name that passes is left as an empty file.
    QFile probe(name);
    if (!probe.open(QIODevice::WriteOnly))
        throw TException(QStringLiteral("Can not create Session file \"") + name +
                         QStringLiteral("\": ") + probe.errorString() +
                         QStringLiteral(", please select another file."));
    return name;
}
