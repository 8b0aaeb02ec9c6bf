#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class ViewDataForm;
}
class TDBObjectFactory;
class TPgQuery;
class TQueryModel;

// "View Data": a read-only grid over the rows of one statement, read as the user
// scrolls, with the count of the rows beside it when the statement can be counted.
class TViewDataForm : public QDialog {
    Q_OBJECT
public:
    explicit TViewDataForm(QWidget* parent = nullptr);
    ~TViewDataForm() override;

    void SetObjectFactory(TDBObjectFactory& factory);
    // Opens the statement, shows the window modally, closes the query afterwards.
    bool ShowData(const QString& statement);
    TQueryModel& Model() const { return *FModel; }
    static constexpr int MaxColumnWidth = 200;

private:
    void StartCount(const QString& statement);
    void CloseQuery();
    void MoveTo(int row);

    std::unique_ptr<Ui::ViewDataForm> FUi;
    TQueryModel* FModel;
    std::unique_ptr<TPgQuery> FQuery;
    TDBObjectFactory* FFactory = nullptr;
};
