/*
 * Shows the source and target database descriptions held by the application and copies that text
 * to the clipboard through a hidden text box. The text is rebuilt each time the dialog is shown.
 */
#include "ui/main/UDBInfoDlg.h"

#include "app/UDBConvertApp.h"
#include "ui_DBInfoDlg.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStyle>

TDBInfoDlg::TDBInfoDlg(QWidget* parent) : QDialog(parent), FUi(std::make_unique<Ui::DBInfoDlg>()) {
    FUi->setupUi(this);
    // Kept hidden; Copy uses it only as a staging box for the clipboard text.
    FUi->memHide->hide();
    FUi->btnCopy->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    FUi->btnClose->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(FUi->btnCopy, &QPushButton::clicked, this, &TDBInfoDlg::Copy);
    connect(FUi->btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

TDBInfoDlg::~TDBInfoDlg() = default;

void TDBInfoDlg::showEvent(QShowEvent* event) {
    const TDBConvertApp& app = TDBConvertApp::GetInstance();
    QStringList lines;
    for (const auto& [heading, info] : {std::pair(QStringLiteral("[Source DB]"), app.GetSourceDBInfo()),
                                        std::pair(QStringLiteral("[Target DB]"), app.GetTargetDBInfo())}) {
        // A database with no description gets no heading, so with neither set the box stays empty.
        if (info.isEmpty())
            continue;
        // Line breaks are normalised to \n, and the empty string adds a blank line after each
        // block.
        lines << heading << QString(info).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
              << QString();
    }
    FUi->memInfo->setPlainText(lines.join(QLatin1Char('\n')));
    QDialog::showEvent(event);
}

void TDBInfoDlg::Copy() {
    FUi->memHide->setPlainText(FUi->memInfo->toPlainText());
    FUi->memHide->selectAll();
    QGuiApplication::clipboard()->setText(FUi->memHide->toPlainText());
}
