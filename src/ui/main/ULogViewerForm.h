#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class LogViewerForm;
}

// "Log": the in-process debug log of this run.
class TLogViewerForm : public QDialog {
    Q_OBJECT
public:
    explicit TLogViewerForm(QWidget* parent = nullptr);
    ~TLogViewerForm() override;

private:
    std::unique_ptr<Ui::LogViewerForm> FUi;
};
