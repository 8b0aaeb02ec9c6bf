/*
 * Fills a dialog from its generated form: the SQL goes into an editor prepared by SetupSqlEditor,
 * the message into a label, and Close accepts the dialog.
 */
#include "ui/main/USqlMessageForm.h"

#include "ui/main/USqlEditor.h"
#include "ui_SqlMessageForm.h"

TSqlMessageForm::TSqlMessageForm(QWidget* parent)
    : QDialog(parent), FUi(std::make_unique<Ui::SqlMessageForm>()) {
    FUi->setupUi(this);
    SetupSqlEditor(*FUi->edtSql, true);
    connect(FUi->btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

TSqlMessageForm::~TSqlMessageForm() = default;

void TSqlMessageForm::SetSql(const QString& text) {
    FUi->edtSql->setText(text);
}

void TSqlMessageForm::SetMessage(const QString& text, bool isError) {
    FUi->txtMessage->setText(text);
    QPalette palette = FUi->txtMessage->palette();
    // The colour is set on every call, black included, so red left over from an earlier error does
    // not stay on a later plain message.
    palette.setColor(QPalette::WindowText, isError ? Qt::red : Qt::black);
    FUi->txtMessage->setPalette(palette);
}
