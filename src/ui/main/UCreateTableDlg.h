#pragma once

#include "db/UNameValueList.h"

#include <QDialog>
#include <QMap>
#include <memory>

namespace Ui {
class CreateTableDlg;
}
class QTableWidget;
class TDBDictionary;
class TDBObjectFactory;
class TSqlMessageForm;
class TTableCreator;
class TTableInfo;

// Designs a table before it is created: schema, name, one grid row per column and
// one per index. Checks what the user entered, shows the statements that would
// run ("View SQL") and creates the table through the table creator. In view-only
// mode it shows an existing table's structure and OK only closes.
class TCreateTableDlg : public QDialog {
    Q_OBJECT
public:
    explicit TCreateTableDlg(QWidget* parent = nullptr);
    ~TCreateTableDlg() override;

    void SetViewOnly();
    bool ViewOnly() const { return FViewOnly; }
    // Not owned; sets the type list and which columns and pages show.
    void SetTableCreator(TTableCreator* creator);
    // The schema list and the schema chosen at first.
    void SetDictionary(TDBDictionary& dictionary);
    void SetTableName(const QString& name);
    QString GetTableName() const;
    // name=type list; not owned.
    void SetInitialFields(const TNameValueList* fields) { FInitialFields = fields; }
    void LoadInitialFields();
    void LoadTableInfo(const TTableInfo& info);
    // Checks the design; the first problem is shown, its cell selected, and false answered.
    bool ValidateDesign();
    void FillTableInfo(TTableInfo& info) const;
    // The statements for what the grids hold.
    void ShowSql();

    // Whether the last OK press created the table.
    bool Created = false;

    // Shows a table's columns and indexes in a view-only dialog, read through the
    // factory's dictionary.
    static void ViewTableStruct(TCreateTableDlg& dialog, TDBObjectFactory& factory,
                                const QString& schema, const QString& table);

    void done(int result) override;

private:
    void SetupGrids();
    void ClearGrids();
    void ShowPages();
    void AddColumnRow(int row, const QString& name, const QString& type,
                      const QString& defaultValue = {}, bool notNull = false, bool key = false,
                      bool autoIncrement = false);
    void AddIndexRow(int row, const QString& name, const QString& columns, int type);
    void InsertRow(QTableWidget& grid);
    void DeleteRow(QTableWidget& grid, const QString& message);
    void FieldTypeModeChanged();
    void ColumnEdited(int row, int column);
    void SelectCell(QTableWidget& grid, int column, int row);
    bool Fail(const QString& message);
    void ViewSql();
    void ViewForm();
    void OkClicked();
    bool CreateDesignedTable();
    QString Cell(const QTableWidget& grid, int row, int column) const;
    bool Checked(const QTableWidget& grid, int row, int column) const;

    std::unique_ptr<Ui::CreateTableDlg> FUi;
    std::unique_ptr<TSqlMessageForm> FMessageForm;
    TTableCreator* FTableCreator = nullptr;
    const TNameValueList* FInitialFields = nullptr;
    QMap<QString, QString> FDetectedTypes;
    bool FViewOnly = false;
    bool FLoading = false;
};

// Lets the copy sessions and the object trees show this dialog through
// TCreateTableCommand; called once when the window run starts.
void RegisterCreateTableCommand();
