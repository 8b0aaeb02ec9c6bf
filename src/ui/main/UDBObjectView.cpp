/*
 * Shows one database's schemas, tables and views in a combo box and a tree, and runs the tree's
 * context-menu commands against that database. Fill must come first: it stores the factory and its
 * dictionary, binds the SQL executor to the factory's connection, fills the combo, rebuilds the
 * tree as a root with a Tables and a Views group, and adds the menu actions once. Dictionary
 * queries and the drop statement run through RunWaiting, and their results are written into the
 * tree afterwards. Schema and selection changes are written back to the dictionary's CurrentSchema
 * and CurrentTable, and Clear empties the widgets and disables the menu until the next Fill.
 */
#include "ui/main/UDBObjectView.h"

#include "db/UDBDictionary.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/UUniSqlExecutor.h"
#include "ui/main/UBackgroundTask.h"
#include "ui/main/UDialogService.h"
#include "session/UDestTableCreator.h"
#include "ui/main/UCreateTableDlg.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QStyle>
#include <QTreeWidget>

namespace {
// The group captions also serve as keys: Group finds a group by this text, and GetSelectedTable
// compares a node's parent text with TablesGroup.
const QString TablesGroup = QStringLiteral("Tables");
const QString ViewsGroup = QStringLiteral("Views");
// Indexes into the image list, in the same order as the icons DBObjectIcons builds.
enum TPicture { picDatabase, picTables, picViews, picTable, picView };
} // namespace

const QList<QIcon>& DBObjectIcons() {
    // The function-local static is built on the first call, so QApplication::style() must be
    // usable by then; later calls return the same list.
    static const QList<QIcon> icons = [] {
        QStyle* style = QApplication::style();
        return QList<QIcon>{style->standardIcon(QStyle::SP_DriveHDIcon),
                            style->standardIcon(QStyle::SP_DirIcon),
                            style->standardIcon(QStyle::SP_DirLinkIcon),
                            style->standardIcon(QStyle::SP_FileIcon),
                            style->standardIcon(QStyle::SP_FileLinkIcon)};
    }();
    return icons;
}

// The tree, label, combo and menu are held by reference and must outlive the view, while the image
// list is held by value. The executor exists from the start but gets its connection only in Fill.
TDBObjectView::TDBObjectView(QTreeWidget& tree, QLabel& schemaLabel, QComboBox& schemaCombo,
                             const QList<QIcon>& images, QMenu& popupMenu,
                             std::function<void()> onViewTableData)
    : FTree(tree), FSchemaLabel(schemaLabel), FSchemaCombo(schemaCombo), FImages(images),
      FPopupMenu(popupMenu), FOnViewTableData(std::move(onViewTableData)),
      FSqlExecutor(std::make_unique<TUniSqlExecutor>()) {
    connect(&FTree, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& position) {
                // A right-click first makes the item under the cursor current, so the menu
                // commands act on it. On empty space the menu still opens, and the earlier
                // selection stays.
                if (QTreeWidgetItem* item = FTree.itemAt(position))
                    FTree.setCurrentItem(item);
                FPopupMenu.popup(FTree.viewport()->mapToGlobal(position));
            });
}

TDBObjectView::~TDBObjectView() = default;

QWidget* TDBObjectView::Window() const {
    return FTree.window();
}

void TDBObjectView::Fill(TDBObjectFactory& factory) {
    FFactory = &factory;
    FDictionary = factory.GetDictionary();
    FSqlExecutor->SetConnection(factory.GetConnection());
    // The combo's handler is dropped before it is connected again, so calling Fill repeatedly
    // leaves a single connection.
    disconnect(&FSchemaCombo, nullptr, this, nullptr);
    FillSchemaCombo();
    connect(&FSchemaCombo, &QComboBox::activated, this, &TDBObjectView::SchemaChanged);
    BuildTree();
    RefreshTree();
    // Clear disables every action, so Fill enables them all again. SelectionChanged then disables
    // Drop Table and View Table Struct again if no table is selected.
    for (QAction* item : FMenuItems)
        item->setEnabled(true);
    SelectionChanged();
}

void TDBObjectView::FillSchemaCombo() {
    FSchemaCombo.clear();
    // With no schemas, the label and combo are hidden and left empty. Their empty currentText is
    // then the schema passed to every later query.
    const bool shown = FDictionary->HasSchemas();
    FSchemaLabel.setVisible(shown);
    FSchemaCombo.setVisible(shown);
    if (!shown)
        return;
    TDBDictionary* dictionary = FDictionary;
    // The names and the default schema are fetched in one waiting call, and the dictionary pointer
    // is copied so that the task captures no widget.
    const auto [names, defaultSchema] = RunWaiting<std::pair<QStringList, QString>>(
        [dictionary] { return std::pair(dictionary->GetSchemaNames(), dictionary->GetDefaultSchema()); });
    FSchemaCombo.addItems(names);
    // If the default schema is not among the names, indexOf gives -1 and no item is current.
    // CurrentSchema then becomes empty text.
    FSchemaCombo.setCurrentIndex(names.indexOf(defaultSchema));
    FSchemaCombo.setEnabled(true);
    FDictionary->CurrentSchema = FSchemaCombo.currentText();
}

void TDBObjectView::BuildTree() {
    // Both tree handlers are dropped and connected again, so a rebuild on every Fill never doubles
    // them.
    disconnect(&FTree, &QTreeWidget::itemSelectionChanged, this, nullptr);
    disconnect(&FTree, &QTreeWidget::itemDoubleClicked, this, nullptr);
    connect(&FTree, &QTreeWidget::itemSelectionChanged, this, &TDBObjectView::SelectionChanged);
    connect(&FTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Only level-two nodes (root, then group, then object) open their data. This includes
        // views. Double-clicking the root or a group does nothing.
        if (item && item->parent() && item->parent()->parent())
            FOnViewTableData();
    });
    // Adds the menu actions on the first build only; later calls return at once.
    AddMenuItems();
    FTree.clear();
    auto* root = new QTreeWidgetItem(&FTree, {FDictionary->GetDatabaseName()});
    root->setIcon(0, FImages.value(picDatabase));
    // The groups show an expander even while they have no children, that is, before RefreshTree
    // fills them.
    for (const auto& [text, picture] : {std::pair(TablesGroup, picTables), std::pair(ViewsGroup, picViews)}) {
        auto* group = new QTreeWidgetItem(root, {text});
        group->setIcon(0, FImages.value(picture));
        group->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
}

void TDBObjectView::AddMenuItems() {
    // The actions are created once per view. Later calls would otherwise insert a second set into
    // the shared menu.
    if (!FMenuItems.isEmpty())
        return;
    // Table of the five actions, in the order FMenuItems keeps them. A null Handler means the
    // action forwards to the view-data callback instead.
    const struct {
        const char* Caption;
        const char* Hint;
        const char* Name;
        void (TDBObjectView::*Handler)();
    } items[] = {
        {"Refresh", "Refresh Object Tree", "mniRefresh", &TDBObjectView::RefreshTree},
        {"Create Table", "Create New Table", "mniCreateTable", &TDBObjectView::CreateNewTable},
        {"Drop Table", "Drop Table", "mniDropTable", &TDBObjectView::DropTable},
        {"View Table Struct", "View Table Struct", "mniViewTableStruct", &TDBObjectView::ViewTableStruct},
        {"View Table Data", "View Table Data", "mniViewTableData", nullptr},
    };
    // The actions go in front of the menu's existing first action, followed by a separator. On an
    // empty menu, value(0) is null, so insertAction appends and no separator is added.
    QAction* before = FPopupMenu.actions().value(0);
    for (const auto& item : items) {
        auto* action = new QAction(QString::fromLatin1(item.Caption), &FPopupMenu);
        action->setObjectName(QString::fromLatin1(item.Name));
        action->setToolTip(QString::fromLatin1(item.Hint));
        action->setStatusTip(action->toolTip());
        if (item.Handler)
            connect(action, &QAction::triggered, this, item.Handler);
        else
            connect(action, &QAction::triggered, this, [this] { FOnViewTableData(); });
        FPopupMenu.insertAction(before, action);
        FMenuItems << action;
    }
    if (before)
        FPopupMenu.insertSeparator(before);
}

// Searches only the root's direct children. The result is null when the tree is empty or no group
// has that caption.
QTreeWidgetItem* TDBObjectView::Group(const QString& text) const {
    QTreeWidgetItem* root = FTree.topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i) {
        if (root->child(i)->text(0) == text)
            return root->child(i);
    }
    return nullptr;
}

void TDBObjectView::FillNodes(const QString& groupText, const QStringList& names, int picture) {
    QTreeWidgetItem* group = Group(groupText);
    if (!group)
        return;
    // takeChildren detaches the old nodes and qDeleteAll frees them, so a refresh replaces the
    // list instead of appending to it.
    qDeleteAll(group->takeChildren());
    for (const QString& name : names) {
        auto* node = new QTreeWidgetItem(group, {name});
        node->setIcon(0, FImages.value(picture));
    }
    FTree.expandAll();
}

void TDBObjectView::RefreshTree() {
    if (!FDictionary)
        return;
    // The scope guard restores the cursor when the function exits, even when RunWaiting throws.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    TDBDictionary* dictionary = FDictionary;
    // The schema is read from the combo here, so the background task captures copied values only.
    const QString schema = FSchemaCombo.currentText();
    const auto [tables, views] = RunWaiting<std::pair<QStringList, QStringList>>([=] {
        return std::pair(dictionary->GetTableNames(schema), dictionary->GetViewNames(schema));
    });
    FillNodes(TablesGroup, tables, picTable);
    FillNodes(ViewsGroup, views, picView);
    FTree.scrollToTop();
}

void TDBObjectView::SchemaChanged() {
    const QString schema = FSchemaCombo.currentText();
    // The root's caption changes from the database name to the schema name.
    if (QTreeWidgetItem* root = FTree.topLevelItem(0))
        root->setText(0, schema);
    // The logon switches database first, then the dictionary's current schema is set, and only
    // then is the tree reloaded for it.
    FFactory->GetLogon()->ChangeDatabase(schema);
    FDictionary->CurrentSchema = schema;
    RefreshTree();
}

void TDBObjectView::SelectionChanged() {
    const QString table = GetSelectedTable();
    // Indexes 2 and 3 are Drop Table and View Table Struct; the size check skips this before
    // AddMenuItems has run. Refresh, Create Table and View Table Data stay enabled regardless of
    // selection.
    if (FMenuItems.size() == 5) {
        FMenuItems[2]->setEnabled(FFactory && !table.isEmpty());
        FMenuItems[3]->setEnabled(FFactory && !table.isEmpty());
    }
    if (FDictionary)
        FDictionary->CurrentTable = table;
}

QString TDBObjectView::GetSelectedSchema() const {
    return FSchemaCombo.currentText();
}

const QTreeWidgetItem* TDBObjectView::SelectedObjectNode() const {
    const QTreeWidgetItem* node = FTree.currentItem();
    // The current item counts only while it is also selected, and only at depth two. Group and
    // root nodes give null.
    if (!node || !node->isSelected() || !node->parent() || !node->parent()->parent())
        return nullptr;
    return node;
}

QString TDBObjectView::GetSelectedTable() const {
    const QTreeWidgetItem* node = SelectedObjectNode();
    // A selected view gives empty text, because its parent is the Views group.
    return node && node->parent()->text(0) == TablesGroup ? node->text(0) : QString();
}

QString TDBObjectView::GetSelectedTableOrView() const {
    const QTreeWidgetItem* node = SelectedObjectNode();
    return node ? node->text(0) : QString();
}

void TDBObjectView::CreateNewTable() {
    TNewTableCreator creator;
    creator.Execute(*FFactory);
    // The tree is reloaded after the creator returns, so a new table shows in it.
    RefreshTree();
}

QString TDBObjectView::TableToActOn() const {
    const QString name = GetSelectedTable();
    // With no table selected, the user is told to pick one and the callers stop on the empty
    // result.
    if (name.isEmpty())
        Dialogs().ShowMessage(Window(), QStringLiteral("Please select a table."));
    return name;
}

void TDBObjectView::DropTable() {
    const QString name = TableToActOn();
    if (name.isEmpty())
        return;
    const QString schema = FSchemaCombo.currentText();
    // The confirmation names the table exactly as the statement does.
    const QString qualified = FDictionary->GetFullTableName(schema, name);
    if (!Dialogs().ConfirmOkCancel(Window(), QStringLiteral("Drop table ") + qualified +
                                                 QStringLiteral("?")))
        return;
    // The dictionary builds the statement for the combo's schema. It runs while the user waits,
    // and the tree is then reloaded without the table.
    const QString sql = FDictionary->GetDropTableSql(schema, name);
    TUniSqlExecutor* executor = FSqlExecutor.get();
    RunWaiting([executor, sql] { executor->Execute(sql); });
    RefreshTree();
}

void TDBObjectView::ViewTableStruct() {
    const QString name = TableToActOn();
    if (name.isEmpty())
        return;
    // The dialog is built on first use, parented to the tree's window, and reused for every later
    // table.
    if (!FCreateTableDlg) {
        FCreateTableDlg = std::make_unique<TCreateTableDlg>(Window());
        FCreateTableDlg->SetViewOnly();
    }
    TCreateTableDlg::ViewTableStruct(*FCreateTableDlg, *FFactory, FSchemaCombo.currentText(), name);
}

// The factory and dictionary pointers are kept; only the widgets are emptied. The actions stay
// disabled until Fill enables them.
void TDBObjectView::Clear() {
    FSchemaCombo.clear();
    FTree.clear();
    for (QAction* item : FMenuItems)
        item->setEnabled(false);
}
