#pragma once

#include "ui/main/UDialogService.h"

#include <QDialog>

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <optional>

// A dialog service answering from a script: each box takes the next answer queued
// for its kind; a modal dialog is shown without a loop of its own and handed to the
// handler queued for its object name, which drives it (clicks OK, fills edits) and
// whose result is what the dialog ended with. A box without an answer is recorded
// in Unanswered and answered No / Cancel / empty.
class TScriptedDialogs : public TDialogService {
public:
    using TDialogHandler = std::function<void(QDialog&)>;

    void AnswerConfirm(bool yesOrOk) { FConfirms.push_back(yesOrOk); }
    void AnswerPrompt(std::optional<QString> value) {
        FPrompts.emplace_back(value.has_value(), value.value_or(QString()));
    }
    void AnswerFile(QString fileName) { FFiles.push_back(std::move(fileName)); }
    void OnDialog(const QString& objectName, TDialogHandler handler) {
        FDialogs[objectName].push_back(std::move(handler));
    }

    // Every box shown, in order: "message: ", "warning: ", "error: ", "confirm: ",
    // "prompt: ", "open: " / "save: " (the filter), "dialog: " (the object name).
    QStringList Shown;
    // The texts of message, warning and error boxes only.
    QStringList Messages() const;
    QStringList Errors() const;
    QList<QUrl> OpenedUrls;
    QStringList Unanswered;

    void ShowMessage(QWidget* parent, const QString& text) override;
    void ShowWarning(QWidget* parent, const QString& text) override;
    void ShowError(QWidget* parent, const QString& text) override;
    bool ConfirmYesNo(QWidget* parent, const QString& text) override;
    bool ConfirmOkCancel(QWidget* parent, const QString& text) override;
    std::optional<QString> PromptValue(QWidget* parent, const QString& caption,
                                       const QString& label, const QString& value) override;
    QString GetOpenFileName(QWidget* parent, const QString& filter, const QString& defaultExt,
                            const QString& folder) override;
    QString GetSaveFileName(QWidget* parent, const QString& filter, const QString& defaultExt,
                            const QString& fileName) override;
    bool OpenUrl(const QUrl& url) override;
    int Exec(QDialog& dialog) override;

private:
    bool NextConfirm(const QString& text);
    QString NextFile(const QString& kind, const QString& filter);

    std::deque<bool> FConfirms;
    std::deque<std::pair<bool, QString>> FPrompts; // answered, value
    std::deque<QString> FFiles;
    std::map<QString, std::deque<TDialogHandler>> FDialogs;
};
