/*
 * Wraps the generated rename form in a blocking question: AskNewName fills the label and edit,
 * runs the dialog through the dialog service and reads the edit afterwards, with FResult recording
 * whether OK closed it.
 */
#include "ui/main/UTabRenameDlg.h"

#include "ui/main/UControls.h"
#include "ui/main/UDialogService.h"
#include "ui_TabRenameDlg.h"

#include <QLineEdit>
#include <QPushButton>

TTabRenameDlg::TTabRenameDlg(QWidget* parent)
    : QDialog(parent), FUi(std::make_unique<Ui::TabRenameDlg>()) {
    FUi->setupUi(this);
    connect(GetControl<QPushButton>(this, QStringLiteral("OKBtn")), &QPushButton::clicked, this,
            [this] {
                FResult = true;
                accept();
            });
    connect(GetControl<QPushButton>(this, QStringLiteral("CancelBtn")), &QPushButton::clicked,
            this, [this] {
                FResult = false;
                reject();
            });
}

TTabRenameDlg::~TTabRenameDlg() = default;

std::optional<QString> TTabRenameDlg::AskNewName(const QString& currentName) {
    // Reset first, so a close by Escape or the title bar, which runs neither button handler,
    // counts as cancel.
    FResult = false;
    FUi->lblCurrentName->setText(currentName);
    FUi->edtNewName->setText(currentName);
    FUi->edtNewName->selectAll();
    Dialogs().Exec(*this);
    const QString name = FUi->edtNewName->text();
    if (!FResult || name.trimmed().isEmpty())
        return std::nullopt;
    return name;
}
