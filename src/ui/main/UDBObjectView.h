#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TDBDictionary;
class TDBObjectFactory;
class TCreateTableDlg;
class TUniSqlExecutor;

// The pictures of the object trees: database, tables, views, a table, a view.
const QList<QIcon>& DBObjectIcons();

// Drives one database's schema chooser and tree of tables and views, with a
// context menu to refresh, create or drop a table, show its structure and view its data.
class TDBObjectView : public QObject {
    Q_OBJECT
public:
    TDBObjectView(QTreeWidget& tree, QLabel& schemaLabel, QComboBox& schemaCombo,
                  const QList<QIcon>& images, QMenu& popupMenu, std::function<void()> onViewTableData);
    ~TDBObjectView() override;

    void Fill(TDBObjectFactory& factory);
    void Clear();
    void RefreshTree();
    QString GetSelectedSchema() const;
    // The selected table's name; empty when no table node is selected.
    QString GetSelectedTable() const;
    QString GetSelectedTableOrView() const;
    TDBDictionary* Dictionary() const { return FDictionary; }

    void CreateNewTable();
    void DropTable();
    void ViewTableStruct();

private:
    void FillSchemaCombo();
    void BuildTree();
    void AddMenuItems();
    void FillNodes(const QString& group, const QStringList& names, int picture);
    void SchemaChanged();
    void SelectionChanged();
    QTreeWidgetItem* Group(const QString& text) const;
    // The selected table or view node (level 2); null for anything else.
    const QTreeWidgetItem* SelectedObjectNode() const;
    // The selected table; empty, after asking the user to select one, when there is none.
    QString TableToActOn() const;
    QWidget* Window() const;

    QTreeWidget& FTree;
    QLabel& FSchemaLabel;
    QComboBox& FSchemaCombo;
    QList<QIcon> FImages;
    QMenu& FPopupMenu;
    std::function<void()> FOnViewTableData;
    TDBObjectFactory* FFactory = nullptr;
    TDBDictionary* FDictionary = nullptr;
    std::unique_ptr<TUniSqlExecutor> FSqlExecutor;
    std::unique_ptr<TCreateTableDlg> FCreateTableDlg; // view-only, made at first use
    QList<QAction*> FMenuItems; // Refresh, Create Table, Drop Table, View Table Struct, View Table Data
};
