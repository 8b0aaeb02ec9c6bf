/*
 * Shows the debug log text as it stood when the dialog was built, with CRLF turned into LF and
 * scrolled to the end. The text is not updated later, and Close accepts the dialog.
 */
#include "ui/main/ULogViewerForm.h"

#include "app/UMemoryLogAppender.h"
#include "ui_LogViewerForm.h"

#include <QScrollBar>

TLogViewerForm::TLogViewerForm(QWidget* parent)
    : QDialog(parent), FUi(std::make_unique<Ui::LogViewerForm>()) {
    FUi->setupUi(this);
    QString text = TDebugHelper::GetLogText();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    FUi->memLog->setPlainText(text);
    FUi->memLog->verticalScrollBar()->setValue(FUi->memLog->verticalScrollBar()->maximum());
    connect(FUi->btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

TLogViewerForm::~TLogViewerForm() = default;
