/*
 * Shows text in a monospaced plain-text box in a non-modal window.
 */
#include "ui/main/UTextViewer.h"

#include "ui_TextViewer.h"

TTextViewer::TTextViewer(QWidget* parent)
    : QDialog(parent), FUi(std::make_unique<Ui::TextViewer>()) {
    FUi->setupUi(this);
    // The style hint lets Qt pick another fixed-width font when Courier New is missing.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    FUi->memText->setFont(font);
}

TTextViewer::~TTextViewer() = default;

void TTextViewer::ShowText(const QString& text) {
    FUi->memText->setPlainText(text);
    show();
    raise();
}

QString TTextViewer::Text() const {
    return FUi->memText->toPlainText();
}
