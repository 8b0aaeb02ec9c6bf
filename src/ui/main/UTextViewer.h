#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TextViewer;
}

// A window beside the SQL window that shows one long value whole.
class TTextViewer : public QDialog {
    Q_OBJECT
public:
    explicit TTextViewer(QWidget* parent = nullptr);
    ~TTextViewer() override;

    void ShowText(const QString& text);
    QString Text() const;

private:
    std::unique_ptr<Ui::TextViewer> FUi;
};
