/*
 * Desktop dialog service: each method forwards to the matching Qt standard dialog, titled with the
 * application's display name. A single replaceable instance lives in a function-local static;
 * Dialogs returns it and SetDialogService swaps it. Two static helpers convert a "|"-separated
 * filter into Qt's ";;" form and add a default extension to a chosen save name.
 */
#include "ui/main/UDialogService.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

namespace {

std::unique_ptr<TDialogService>& Current() {
    // Created on the first call. A reference obtained from Dialogs refers to the old object after
    // SetDialogService replaces it.
    static std::unique_ptr<TDialogService> service = std::make_unique<TDialogService>();
    return service;
}

QString Title() {
    // A fixed title is used when no display name is set.
    return QApplication::applicationDisplayName().isEmpty()
               ? QStringLiteral("Rowferry")
               : QApplication::applicationDisplayName();
}

} // namespace

TDialogService::~TDialogService() = default;

void TDialogService::ShowMessage(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, Title(), text);
}

void TDialogService::ShowWarning(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, Title(), text);
}

void TDialogService::ShowError(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, Title(), text);
}

bool TDialogService::ConfirmYesNo(QWidget* parent, const QString& text) {
    // No is the default button, so pressing Enter without a choice answers false.
    return QMessageBox::question(parent, Title(), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

bool TDialogService::ConfirmOkCancel(QWidget* parent, const QString& text) {
    // Cancel is the default button, so pressing Enter without a choice answers false.
    return QMessageBox::question(parent, Title(), text, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok;
}

std::optional<QString> TDialogService::PromptValue(QWidget* parent, const QString& caption,
                                                   const QString& label, const QString& value) {
    // ok stays false on cancel, which separates a cancelled prompt from accepted empty text.
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, caption, label, QLineEdit::Normal, value, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QString TDialogService::GetOpenFileName(QWidget* parent, const QString& filter,
                                        const QString& defaultExt, const QString& folder) {
    return QFileDialog::getOpenFileName(parent, QString(), folder, QtFilter(filter));
}

QString TDialogService::GetSaveFileName(QWidget* parent, const QString& filter,
                                        const QString& defaultExt, const QString& fileName) {
    // Only a chosen save name gets the default extension; a cancelled, empty result stays empty.
    return WithDefaultExt(QFileDialog::getSaveFileName(parent, QString(), fileName, QtFilter(filter)),
                          defaultExt);
}

bool TDialogService::OpenUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

int TDialogService::Exec(QDialog& dialog) {
    return dialog.exec();
}

QString TDialogService::QtFilter(const QString& filter) {
    // Example: "SQL (*.sql)|*.sql|All|*.*" splits into four parts. "SQL (*.sql)" is kept because
    // it has "(", and "All" becomes "All (*.*)", giving "SQL (*.sql);;All (*.*)". A mask such as
    // "*.a;*.b" is written "(*.a *.b)". An odd last part is kept as a description without a mask.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString description = parts[i];
        const QString mask = i + 1 < parts.size() ? parts[i + 1] : QString();
        // Qt reads the mask from the description's parentheses.
        if (!mask.isEmpty() && !description.contains(QLatin1Char('(')))
            description += QStringLiteral(" (") + QString(mask).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                           QLatin1Char(')');
        filters << description;
    }
    return filters.join(QStringLiteral(";;"));
}

QString TDialogService::WithDefaultExt(const QString& fileName, const QString& defaultExt) {
    // Example: "out" with "sql" gives "out.sql", while "out.txt" and empty names come back
    // unchanged.
    if (fileName.isEmpty() || defaultExt.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + QLatin1Char('.') + defaultExt;
}

TDialogService& Dialogs() {
    return *Current();
}

std::unique_ptr<TDialogService> SetDialogService(std::unique_ptr<TDialogService> service) {
    // The old service is taken out before the new one goes in, and it is returned to the caller. A
    // null argument puts a fresh desktop service in place.
    std::unique_ptr<TDialogService> old = std::move(Current());
    Current() = service ? std::move(service) : std::make_unique<TDialogService>();
    return old;
}
