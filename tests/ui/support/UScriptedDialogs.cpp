/*
 * Answers every dialog box from queues the test fills, and records each box in Shown in the order
 * it appears. Confirms, prompts and file choices each take the front of their own queue. Modal
 * dialogs take the front handler queued under their object name. When the queue is empty, the box
 * is also recorded in Unanswered and gets false, no value, an empty file name or Rejected.
 */
#include "support/UScriptedDialogs.h"

#include <QDialog>

namespace {
// Keeps the order of shown and cuts off each matching prefix. For example, "error: no table" gives
// "no table" in both Messages and Errors.
QStringList TextsOf(const QStringList& shown, const QStringList& prefixes) {
    QStringList texts;
    for (const QString& line : shown) {
        for (const QString& prefix : prefixes) {
            if (line.startsWith(prefix))
                texts << line.mid(prefix.size());
        }
    }
    return texts;
}
} // namespace

QStringList TScriptedDialogs::Messages() const {
    return TextsOf(Shown, {QStringLiteral("message: "), QStringLiteral("warning: "),
                           QStringLiteral("error: ")});
}

QStringList TScriptedDialogs::Errors() const {
    return TextsOf(Shown, {QStringLiteral("error: ")});
}

void TScriptedDialogs::ShowMessage(QWidget*, const QString& text) {
    Shown << QStringLiteral("message: ") + text;
}

void TScriptedDialogs::ShowWarning(QWidget*, const QString& text) {
    Shown << QStringLiteral("warning: ") + text;
}

void TScriptedDialogs::ShowError(QWidget*, const QString& text) {
    Shown << QStringLiteral("error: ") + text;
}

// Every confirm is recorded in Shown first, answered or not. Yes/No and OK/Cancel boxes share one
// queue.
bool TScriptedDialogs::NextConfirm(const QString& text) {
    Shown << QStringLiteral("confirm: ") + text;
    if (FConfirms.empty()) {
        Unanswered << QStringLiteral("confirm: ") + text;
        return false;
    }
    const bool answer = FConfirms.front();
    FConfirms.pop_front();
    return answer;
}

bool TScriptedDialogs::ConfirmYesNo(QWidget*, const QString& text) {
    return NextConfirm(text);
}

bool TScriptedDialogs::ConfirmOkCancel(QWidget*, const QString& text) {
    return NextConfirm(text);
}

std::optional<QString> TScriptedDialogs::PromptValue(QWidget*, const QString&,
                                                     const QString& label, const QString&) {
    Shown << QStringLiteral("prompt: ") + label;
    if (FPrompts.empty()) {
        Unanswered << QStringLiteral("prompt: ") + label;
        return std::nullopt;
    }
    // A queued entry with answered false stands for Cancel and gives no value, unlike an answered
    // empty string.
    const auto [answered, value] = FPrompts.front();
    FPrompts.pop_front();
    if (!answered)
        return std::nullopt;
    return value;
}

// kind is "open: " or "save: ", and it is joined with the filter to name the box.
QString TScriptedDialogs::NextFile(const QString& kind, const QString& filter) {
    Shown << kind + filter;
    if (FFiles.empty()) {
        Unanswered << kind + filter;
        return {};
    }
    QString answer = FFiles.front();
    FFiles.pop_front();
    return answer;
}

QString TScriptedDialogs::GetOpenFileName(QWidget*, const QString& filter, const QString&,
                                          const QString&) {
    return NextFile(QStringLiteral("open: "), filter);
}

QString TScriptedDialogs::GetSaveFileName(QWidget*, const QString& filter,
                                          const QString& defaultExt, const QString&) {
    return WithDefaultExt(NextFile(QStringLiteral("save: "), filter), defaultExt);
}

// Only records the address: nothing is opened, and the call reports success.
bool TScriptedDialogs::OpenUrl(const QUrl& url) {
    OpenedUrls << url;
    return true;
}

// Handlers for one object name run in the order they were queued, one per Exec.
int TScriptedDialogs::Exec(QDialog& dialog) {
    Shown << QStringLiteral("dialog: ") + dialog.objectName();
    auto queued = FDialogs.find(dialog.objectName());
    if (queued == FDialogs.end() || queued->second.empty()) {
        Unanswered << QStringLiteral("dialog: ") + dialog.objectName();
        return QDialog::Rejected;
    }
    TDialogHandler handler = std::move(queued->second.front());
    queued->second.pop_front();
    // The result starts as Rejected, so a handler that hides the dialog without accept or reject
    // still yields Rejected. The dialog is shown without its own event loop, so the handler runs
    // here before Exec returns.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    handler(dialog);
    // A handler that leaves the dialog open has it cancelled, as Escape would.
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}
