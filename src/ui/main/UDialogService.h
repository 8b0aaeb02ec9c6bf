#pragma once

#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class QDialog;
class QWidget;

// Every message box, confirmation, value prompt, file dialog and modal run of a
// dialog goes through the current service, so that tests can answer them from a
// script and never block on a modal box. Parents may be null.
class TDialogService {
public:
    virtual ~TDialogService();

    virtual void ShowMessage(QWidget* parent, const QString& text);
    virtual void ShowWarning(QWidget* parent, const QString& text);
    virtual void ShowError(QWidget* parent, const QString& text);
    // Yes/No; true for Yes.
    virtual bool ConfirmYesNo(QWidget* parent, const QString& text);
    // OK/Cancel; true for OK.
    virtual bool ConfirmOkCancel(QWidget* parent, const QString& text);
    // A line of text; nothing when the user cancels.
    virtual std::optional<QString> PromptValue(QWidget* parent, const QString& caption,
                                               const QString& label, const QString& value);
    // The chosen file, or empty text when cancelled. The filter is given as
    // "Description (*.ext)|*.ext[|...]"; defaultExt ("sql") is added to a typed
    // name without an extension.
    virtual QString GetOpenFileName(QWidget* parent, const QString& filter,
                                    const QString& defaultExt, const QString& folder = {});
    virtual QString GetSaveFileName(QWidget* parent, const QString& filter,
                                    const QString& defaultExt, const QString& fileName = {});
    // Opens a file or link with the desktop's default program; false when it could not.
    virtual bool OpenUrl(const QUrl& url);
    // Runs a dialog modally; answers QDialog::Accepted or Rejected.
    virtual int Exec(QDialog& dialog);

    // "Desc (*.a)|*.a|Desc2 (*.b)|*.b" as a Qt filter ("Desc (*.a);;Desc2 (*.b)").
    static QString QtFilter(const QString& filter);
    // The name with ".defaultExt" added when it has no extension; empty stays empty.
    static QString WithDefaultExt(const QString& fileName, const QString& defaultExt);
};

// The service in use: the desktop one unless replaced.
TDialogService& Dialogs();
// Puts a service in place and answers the one it replaces; null restores the desktop one.
std::unique_ptr<TDialogService> SetDialogService(std::unique_ptr<TDialogService> service);
