#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class SqlMessageForm;
}

// A message with the SQL it is about, e.g. the statements of a table just created.
class TSqlMessageForm : public QDialog {
    Q_OBJECT
public:
    explicit TSqlMessageForm(QWidget* parent = nullptr);
    ~TSqlMessageForm() override;

    void SetSql(const QString& text);
    // Red for an error, else black.
    void SetMessage(const QString& text, bool isError);

private:
    std::unique_ptr<Ui::SqlMessageForm> FUi;
};
