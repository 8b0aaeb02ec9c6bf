/*
 * Implements the create-table dialog. A column grid and an index grid are filled from a table's
 * description or from a list of field types, then edited, checked, turned into a TTableInfo and
 * handed to a TTableCreator that builds and runs the SQL. The creator is not owned and must be set
 * before names are cleaned or the design is checked. The dialog puts its own info into the creator
 * only while building or executing, and puts the previous info back on success and on failure.
 * FLoading stops the type-mode and cell-change reactions while the code itself fills the grids.
 * The same dialog serves read-only viewing of an existing table, and interactive creation through
 * a registered command.
 */
#include "ui/main/UCreateTableDlg.h"

#include "app/UException.h"
#include "app/ULogger.h"
#include "db/UCreateTableCommand.h"
#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "db/UDBUtil.h"
#include "db/UTableCreateHelper.h"
#include "db/UTableCreator.h"
#include "db/UTableInfo.h"
#include "ui/main/UBackgroundTask.h"
#include "ui/main/UDialogService.h"
#include "ui/main/USqlEditor.h"
#include "ui/main/USqlMessageForm.h"
#include "ui_CreateTableDlg.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QStyledItemDelegate>

namespace {

// The enumerators are used as grid column indexes, so their order must match the column order of
// the grids in the form.
enum TColumnCell { clmFieldName, clmDataType, clmDefaultValue, clmNotNull, clmPK, clmAutoInc };
enum TIndexCell { clmIndexName, clmColumns, clmIndexType };

// An index type is held as a position in this list: LoadTableInfo maps an unknown type to 0, and
// FillTableInfo writes any text other than the first entry as the second.
const QStringList IndexTypes = {QStringLiteral("UNIQUE"), QStringLiteral("NON_UNIQUE")};
// First entry of the type mode list; choosing it restores each row's detected type.
const QString AutoDetect = QStringLiteral("Auto Detect");

// A list cell: editable for types ("varchar(80)" is not among the entries), fixed
// for the index type.
class TComboDelegate : public QStyledItemDelegate {
public:
    TComboDelegate(QObject* parent, bool editable) : QStyledItemDelegate(parent), FEditable(editable) {}
    QStringList Items;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* box = new QComboBox(parent);
        box->setEditable(FEditable);
        box->addItems(Items);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* box = static_cast<QComboBox*>(editor);
        const QString value = index.data(Qt::EditRole).toString();
        const int at = box->findText(value);
        // A value not in the list is shown as typed text only in the editable box; the fixed box
        // keeps whatever entry it starts on.
        if (at >= 0)
            box->setCurrentIndex(at);
        else if (FEditable)
            box->setEditText(value);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        // currentText also carries text typed into an editable box.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
    }

private:
    bool FEditable;
};

// A number other than 0, or "True" in any case.
bool FlagValue(const QString& text) {
    bool isNumber = false;
    // E.g. " 2 " gives true, "0" false, and "yes" false.
    const qlonglong number = text.trimmed().toLongLong(&isNumber);
    if (isNumber)
        return number != 0;
    return text.trimmed().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

QTableWidgetItem* CheckItem(bool checked) {
    auto* item = new QTableWidgetItem;
    // Without ItemIsEditable the cell toggles its check but opens no text editor.
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

void SetText(QTableWidget& grid, int row, int column, const QString& text) {
    grid.setItem(row, column, new QTableWidgetItem(text));
}

} // namespace

TCreateTableDlg::TCreateTableDlg(QWidget* parent)
    : QDialog(parent), FUi(std::make_unique<Ui::CreateTableDlg>()),
      FMessageForm(std::make_unique<TSqlMessageForm>(this)) {
    FUi->setupUi(this);
    SetupSqlEditor(*FUi->synSql, true);
    auto* menu = new QMenu(FUi->btnChangeView);
    menu->setObjectName(QStringLiteral("pmChangeView"));
    menu->addAction(FUi->pmiViewSQL);
    menu->addAction(FUi->pmiViewForm);
    FUi->btnChangeView->setMenu(menu);
    // The button's body does nothing; its arrow opens the menu.
    connect(FUi->pmiViewSQL, &QAction::triggered, this, &TCreateTableDlg::ViewSql);
    connect(FUi->pmiViewForm, &QAction::triggered, this, &TCreateTableDlg::ViewForm);
    connect(FUi->OKBtn, &QPushButton::clicked, this, &TCreateTableDlg::OkClicked);
    connect(FUi->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(FUi->btnInsertColumn, &QToolButton::clicked, this, [this] { InsertRow(*FUi->grdColumns); });
    connect(FUi->btnInsertIndex, &QToolButton::clicked, this, [this] { InsertRow(*FUi->grdIndexes); });
    connect(FUi->btnDeleteColumn, &QToolButton::clicked, this, [this] {
        DeleteRow(*FUi->grdColumns, QStringLiteral("Please select the COLUMN you want to delete."));
    });
    connect(FUi->btnDeleteIndex, &QToolButton::clicked, this, [this] {
        DeleteRow(*FUi->grdIndexes, QStringLiteral("Please select the INDEX you want to delete."));
    });
    // These two reactions are the ones that FLoading suppresses.
    connect(FUi->cbbFieldTypeMode, &QComboBox::currentIndexChanged, this,
            &TCreateTableDlg::FieldTypeModeChanged);
    connect(FUi->grdColumns, &QTableWidget::cellChanged, this, &TCreateTableDlg::ColumnEdited);
    SetupGrids();
    ShowPages();
}

TCreateTableDlg::~TCreateTableDlg() = default;

void TCreateTableDlg::SetupGrids() {
    // The type list starts empty; SetTableCreator fills it with the creator's data types.
    auto* types = new TComboDelegate(this, true);
    FUi->grdColumns->setItemDelegateForColumn(clmDataType, types);
    auto* indexTypes = new TComboDelegate(this, false);
    indexTypes->Items = IndexTypes;
    FUi->grdIndexes->setItemDelegateForColumn(clmIndexType, indexTypes);
    for (QTableWidget* grid : {FUi->grdColumns, FUi->grdIndexes}) {
        grid->setWordWrap(false);
        // Row height follows the grid's font rather than a fixed pixel size.
        grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    }
    QHeaderView* columns = FUi->grdColumns->horizontalHeader();
    columns->setSectionResizeMode(clmFieldName, QHeaderView::Stretch);
    FUi->grdColumns->setColumnWidth(clmDataType, 170);
    FUi->grdColumns->setColumnWidth(clmDefaultValue, 120);
    for (int check : {clmNotNull, clmPK, clmAutoInc})
        columns->setSectionResizeMode(check, QHeaderView::ResizeToContents);
    FUi->grdIndexes->horizontalHeader()->setSectionResizeMode(clmColumns, QHeaderView::Stretch);
    FUi->grdIndexes->setColumnWidth(clmIndexName, 200);
    FUi->grdIndexes->setColumnWidth(clmIndexType, 120);
}

void TCreateTableDlg::ShowPages() {
    // Ends with the columns page current.
    FUi->pcTable->setCurrentWidget(FUi->tsIndexes);
    FUi->pcTable->setCurrentWidget(FUi->tsColumns);
}

void TCreateTableDlg::SetViewOnly() {
    // Only the row buttons are hidden; OkClicked checks FViewOnly and accepts without validating
    // or creating anything.
    FViewOnly = true;
    for (QToolButton* button : {FUi->btnInsertColumn, FUi->btnDeleteColumn, FUi->btnInsertIndex,
                                FUi->btnDeleteIndex})
        button->hide();
}

void TCreateTableDlg::SetTableCreator(TTableCreator* creator) {
    FTableCreator = creator;
    // The static_cast relies on SetupGrids having put a TComboDelegate on this column.
    static_cast<TComboDelegate*>(FUi->grdColumns->itemDelegateForColumn(clmDataType))->Items =
        creator->DataTypes;
    FUi->grdColumns->setColumnHidden(clmAutoInc, !creator->SupportsAutoIncrement());
    FUi->grdColumns->setColumnHidden(clmDefaultValue, !creator->SupportsDefault());
    FUi->grdColumns->setColumnHidden(clmNotNull, !creator->SupportsNotNull());
    FUi->pcTable->setTabVisible(FUi->pcTable->indexOf(FUi->tsIndexes), creator->SupportsIndexes());
    // Clearing and refilling the list changes its current index; without FLoading this would
    // retype every row.
    FLoading = true;
    FUi->cbbFieldTypeMode->clear();
    FUi->cbbFieldTypeMode->addItems(QStringList{AutoDetect} + creator->FieldTypeModes);
    FLoading = false;
}

void TCreateTableDlg::SetDictionary(TDBDictionary& dictionary) {
    const bool hasSchemas = dictionary.HasSchemas();
    FUi->lblSchema->setVisible(hasSchemas);
    FUi->cbbSchema->setVisible(hasSchemas);
    if (!hasSchemas)
        return;
    // Schema names and the default are read off the GUI thread; the dictionary's current schema is
    // preferred when it is set.
    const auto [names, chosen] = RunWaiting<std::pair<QStringList, QString>>([&dictionary] {
        const QString current = dictionary.CurrentSchema;
        return std::pair{dictionary.GetSchemaNames(),
                         current.isEmpty() ? dictionary.GetDefaultSchema() : current};
    });
    FUi->cbbSchema->clear();
    FUi->cbbSchema->addItems(names);
    // findText gives -1 when the chosen schema is not listed, which leaves no schema selected.
    FUi->cbbSchema->setCurrentIndex(FUi->cbbSchema->findText(chosen));
}

void TCreateTableDlg::SetTableName(const QString& name) {
    // Needs the creator set, since it cleans the name.
    FUi->edtTableName->setText(FTableCreator->CleanTableName(name));
}

QString TCreateTableDlg::GetTableName() const {
    return FUi->edtTableName->text();
}

void TCreateTableDlg::ClearGrids() {
    FUi->grdColumns->setRowCount(0);
    FUi->grdIndexes->setRowCount(0);
    // Detected types belong to the rows, so they are cleared together.
    FDetectedTypes.clear();
}

void TCreateTableDlg::AddColumnRow(int row, const QString& name, const QString& type,
                                   const QString& defaultValue, bool notNull, bool key,
                                   bool autoIncrement) {
    QTableWidget& grid = *FUi->grdColumns;
    // std::exchange keeps the caller's FLoading, so a fill already marked as loading stays marked
    // after this row; while it is set, ColumnEdited ignores the cellChanged signals that setItem
    // fires.
    const bool loading = std::exchange(FLoading, true);
    grid.insertRow(row);
    SetText(grid, row, clmFieldName, name);
    SetText(grid, row, clmDataType, type);
    SetText(grid, row, clmDefaultValue, defaultValue);
    grid.setItem(row, clmNotNull, CheckItem(notNull));
    grid.setItem(row, clmPK, CheckItem(key));
    grid.setItem(row, clmAutoInc, CheckItem(autoIncrement));
    FLoading = loading;
}

void TCreateTableDlg::AddIndexRow(int row, const QString& name, const QString& columns, int type) {
    QTableWidget& grid = *FUi->grdIndexes;
    grid.insertRow(row);
    SetText(grid, row, clmIndexName, name);
    SetText(grid, row, clmColumns, columns);
    // A type outside the list falls back to the first entry, UNIQUE.
    SetText(grid, row, clmIndexType, IndexTypes.value(type, IndexTypes.first()));
}

void TCreateTableDlg::LoadInitialFields() {
    ClearGrids();
    if (FInitialFields && !FInitialFields->IsEmpty()) {
        const int maxLength = FTableCreator->GetMaxFieldNameLength();
        QStringList given;
        for (qsizetype i = 0; i < FInitialFields->Count(); ++i) {
            // Cleaned names can collide; MakeUniqueName is applied until the name is unused,
            // within the creator's maximum field name length.
            QString name = FTableCreator->CleanFieldName(FInitialFields->Name(i));
            while (given.contains(name))
                name = MakeUniqueName(name, maxLength, 4);
            given << name;
            QString type = FInitialFields->ValueAt(i);
            // An empty type falls back to the creator's default, which Auto Detect also restores
            // later.
            if (type.isEmpty())
                type = FTableCreator->DefaultType;
            // Keyed by the final row name, which FieldTypeModeChanged reads back from the name
            // cell; a row renamed since then finds no entry and gets an empty type.
            FDetectedTypes.insert(name, type);
            AddColumnRow(int(i), name, type);
        }
    }
    FLoading = true;
    // Resets the mode to Auto Detect without retyping the rows just loaded.
    FUi->cbbFieldTypeMode->setCurrentIndex(0);
    FLoading = false;
    ShowPages();
}

void TCreateTableDlg::LoadTableInfo(const TTableInfo& info) {
    FUi->cbbSchema->setCurrentIndex(FUi->cbbSchema->findText(info.Schema));
    FUi->edtTableName->setText(FTableCreator->CleanTableName(info.TableName));
    ClearGrids();
    // A description without fields also gets no index rows and keeps the current type mode.
    if (!info.FieldNames.isEmpty()) {
        const int maxLength = FTableCreator->GetMaxFieldNameLength();
        QStringList given;
        for (qsizetype i = 0; i < info.FieldNames.size(); ++i) {
            const QString& field = info.FieldNames[i];
            QString name = FTableCreator->CleanFieldName(field);
            while (given.contains(name))
                name = MakeUniqueName(name, maxLength, 4);
            given << name;
            // Types and flags are looked up by the original field name, while the row shows the
            // cleaned name.
            QString type = info.FieldTypes.Value(field);
            if (type.isEmpty())
                type = FTableCreator->DefaultType;
            FDetectedTypes.insert(name, type);
            AddColumnRow(int(i), name, type, info.DefaultValues.Value(field),
                         FlagValue(info.NotNulls.Value(field)),
                         FlagValue(info.PrimaryKeys.Value(field)),
                         FlagValue(info.AutoIncrements.Value(field)));
        }
        FLoading = true;
        FUi->cbbFieldTypeMode->setCurrentIndex(0);
        FLoading = false;
        for (qsizetype i = 0; i < info.IndexColumns.Count(); ++i) {
            const QString& index = info.IndexColumns.Name(i);
            // indexOf gives -1 for an unknown type, and std::max clamps that to 0, UNIQUE.
            AddIndexRow(int(i), index, FTableCreator->NormalizeName(info.IndexColumns.ValueAt(i)),
                        std::max<int>(0, int(IndexTypes.indexOf(info.IndexTypes.Value(index)))));
        }
    }
    ShowPages();
}

void TCreateTableDlg::FieldTypeModeChanged() {
    if (FLoading)
        return;
    const QString mode = FUi->cbbFieldTypeMode->currentText();
    QTableWidget& grid = *FUi->grdColumns;
    for (int row = 0; row < grid.rowCount(); ++row) {
        // Any mode other than Auto Detect sets every row to that one type.
        const QString type =
            mode == AutoDetect ? FDetectedTypes.value(Cell(grid, row, clmFieldName)) : mode;
        SetText(grid, row, clmDataType, type);
    }
}

void TCreateTableDlg::ColumnEdited(int row, int column) {
    // Only unchecking NOT NULL has an effect: a nullable column cannot stay a primary key or
    // auto-increment, so both are cleared. The cellChanged signals these changes fire return at
    // the column test.
    if (FLoading || column != clmNotNull || Checked(*FUi->grdColumns, row, clmNotNull))
        return;
    FUi->grdColumns->item(row, clmPK)->setCheckState(Qt::Unchecked);
    FUi->grdColumns->item(row, clmAutoInc)->setCheckState(Qt::Unchecked);
}

void TCreateTableDlg::InsertRow(QTableWidget& grid) {
    // A current row past the end is pulled back to the last row. With no current row or an empty
    // grid, the new row goes first; otherwise it goes right below the current row, e.g. with 3
    // rows and row 1 current it is inserted at 2.
    int selected = grid.currentRow();
    if (selected >= grid.rowCount())
        selected = grid.rowCount() - 1;
    const int row = selected < 0 || grid.rowCount() == 0 ? 0 : selected + 1;
    if (&grid == FUi->grdColumns)
        AddColumnRow(row, {}, {});
    else
        AddIndexRow(row, {}, {}, 0);
    // The new row becomes current, so the next insert goes below it.
    grid.setCurrentCell(row, 0);
}

void TCreateTableDlg::DeleteRow(QTableWidget& grid, const QString& message) {
    if (grid.rowCount() == 0)
        return;
    // Deleting needs a current row; without one, the message asks the user to pick a row.
    int selected = grid.currentRow();
    if (selected >= grid.rowCount())
        selected = grid.rowCount() - 1;
    if (selected < 0) {
        Dialogs().ShowMessage(this, message);
        return;
    }
    grid.removeRow(selected);
}

QString TCreateTableDlg::Cell(const QTableWidget& grid, int row, int column) const {
    const QTableWidgetItem* item = grid.item(row, column);
    return item ? item->text() : QString();
}

bool TCreateTableDlg::Checked(const QTableWidget& grid, int row, int column) const {
    const QTableWidgetItem* item = grid.item(row, column);
    return item && item->checkState() == Qt::Checked;
}

void TCreateTableDlg::SelectCell(QTableWidget& grid, int column, int row) {
    FUi->pcTable->setCurrentWidget(&grid == FUi->grdColumns ? FUi->tsColumns : FUi->tsIndexes);
    grid.setCurrentCell(row, column);
    if (QTableWidgetItem* item = grid.item(row, column))
        grid.scrollToItem(item);
    grid.setFocus();
}

// Always returns false, so a check can return its result in one statement.
bool TCreateTableDlg::Fail(const QString& message) {
    Dialogs().ShowMessage(this, message);
    return false;
}

bool TCreateTableDlg::ValidateDesign() {
    const QString tableName = FUi->edtTableName->text().trimmed();
    if (tableName.isEmpty()) {
        FUi->edtTableName->setFocus();
        return Fail(QStringLiteral("Please input Table Name"));
    }
    // The creator may reject the name for its database; its text is shown as given.
    if (const QString problem = FTableCreator->CheckTableName(tableName); !problem.isEmpty()) {
        FUi->edtTableName->setFocus();
        return Fail(problem);
    }
    QTableWidget& columns = *FUi->grdColumns;
    if (columns.rowCount() == 0) {
        FUi->pcTable->setCurrentWidget(FUi->tsColumns);
        columns.setFocus();
        return Fail(QStringLiteral("No Field, Please add"));
    }
    QStringList names;
    for (int r = 0; r < columns.rowCount(); ++r) {
        const QString row = QString::number(r + 1);
        const QString name = Cell(columns, r, clmFieldName).trimmed();
        const QString type = Cell(columns, r, clmDataType).trimmed();
        if (name.isEmpty()) {
            SelectCell(columns, clmFieldName, r);
            return Fail(QStringLiteral("Please input Field Name, Row: ") + row);
        }
        if (const QString problem = FTableCreator->CheckFieldName(name); !problem.isEmpty()) {
            SelectCell(columns, clmFieldName, r);
            return Fail(problem + QStringLiteral(" Row: ") + row);
        }
        if (type.isEmpty()) {
            SelectCell(columns, clmDataType, r);
            return Fail(QStringLiteral("Please select Data Type, Row: ") + row);
        }
        // The data type is compared with the creator's no-key types without regard to case.
        if (FTableCreator->NoKeyTypes.contains(type, Qt::CaseInsensitive) &&
            Checked(columns, r, clmPK)) {
            FUi->pcTable->setCurrentWidget(FUi->tsColumns);
            Fail(QStringLiteral("can not set primary key to data type ") + type);
            SelectCell(columns, clmPK, r);
            return false;
        }
        // Names compare case-sensitively here, so "Id" and "ID" both pass this check.
        if (const qsizetype earlier = names.indexOf(name); earlier >= 0) {
            SelectCell(columns, clmFieldName, r);
            return Fail(QStringLiteral("Duplicate column name \"%1\" at row %2 and row %3")
                            .arg(name)
                            .arg(earlier + 1)
                            .arg(r + 1));
        }
        names << name;
    }
    QTableWidget& indexes = *FUi->grdIndexes;
    QStringList indexNames;
    for (int r = 0; r < indexes.rowCount(); ++r) {
        const QString row = QString::number(r + 1);
        const QString name = Cell(indexes, r, clmIndexName).trimmed();
        if (name.isEmpty()) {
            SelectCell(indexes, clmIndexName, r);
            return Fail(QStringLiteral("Please input Index Name, Row: ") + row);
        }
        if (const QString problem = FTableCreator->CheckIndexName(name); !problem.isEmpty()) {
            SelectCell(indexes, clmIndexName, r);
            return Fail(problem + QStringLiteral(" Row: ") + row);
        }
        // The index type is not checked here; FillTableInfo turns any text other than UNIQUE into
        // NON_UNIQUE.
        if (Cell(indexes, r, clmColumns).trimmed().isEmpty()) {
            SelectCell(indexes, clmColumns, r);
            return Fail(QStringLiteral("Please input Columns, Row: ") + row);
        }
        if (const qsizetype earlier = indexNames.indexOf(name); earlier >= 0) {
            SelectCell(indexes, clmIndexName, r);
            return Fail(QStringLiteral("Duplicate index name \"%1\" at row %2 and row %3")
                            .arg(name)
                            .arg(earlier + 1)
                            .arg(r + 1));
        }
        indexNames << name;
    }
    return true;
}

void TCreateTableDlg::FillTableInfo(TTableInfo& info) const {
    // Rows are read as they stand and keyed by trimmed name, so this expects a design that
    // ValidateDesign has passed.
    info.Schema = FUi->cbbSchema->currentText();
    info.TableName = FUi->edtTableName->text().trimmed();
    const QTableWidget& columns = *FUi->grdColumns;
    for (int r = 0; r < columns.rowCount(); ++r) {
        const QString name = Cell(columns, r, clmFieldName).trimmed();
        info.FieldNames << name;
        info.FieldTypes.SetValue(name, Cell(columns, r, clmDataType).trimmed());
        info.NotNulls.SetBool(name, Checked(columns, r, clmNotNull));
        info.PrimaryKeys.SetBool(name, Checked(columns, r, clmPK));
        info.AutoIncrements.SetBool(name, Checked(columns, r, clmAutoInc));
        info.DefaultValues.SetValue(name, Cell(columns, r, clmDefaultValue).trimmed());
    }
    const QTableWidget& indexes = *FUi->grdIndexes;
    for (int r = 0; r < indexes.rowCount(); ++r) {
        const QString name = Cell(indexes, r, clmIndexName).trimmed();
        info.IndexColumns.SetValue(name, Cell(indexes, r, clmColumns).trimmed());
        // Anything but exactly UNIQUE becomes NON_UNIQUE, including an empty cell.
        info.IndexTypes.SetValue(name, Cell(indexes, r, clmIndexType) == IndexTypes.first()
                                           ? IndexTypes.first()
                                           : IndexTypes.last());
    }
}

void TCreateTableDlg::ShowSql() {
    TTableInfo info;
    FillTableInfo(info);
    // info is a local that dies on return, so the creator's previous info is put back whether
    // BuildSql succeeds or throws.
    TTableInfo* before = FTableCreator->TableInfo();
    FTableCreator->SetTableInfo(&info);
    try {
        FTableCreator->BuildSql();
    } catch (...) {
        FTableCreator->SetTableInfo(before);
        throw;
    }
    FTableCreator->SetTableInfo(before);
    FUi->synSql->setText(FTableCreator->GetSql());
}

void TCreateTableDlg::ViewSql() {
    // The button caption names the view now shown.
    FUi->btnChangeView->setText(QStringLiteral("View SQL"));
    FUi->pnlDesign->hide();
    FUi->pnlSql->show();
    ShowSql();
}

void TCreateTableDlg::ViewForm() {
    FUi->btnChangeView->setText(QStringLiteral("View Form"));
    FUi->pnlDesign->show();
    FUi->pnlSql->hide();
}

bool TCreateTableDlg::CreateDesignedTable() {
    TTableInfo info;
    FillTableInfo(info);
    TTableCreator* creator = FTableCreator;
    TTableInfo* before = creator->TableInfo();
    creator->SetTableInfo(&info);
    bool created = false;
    try {
        // Execute runs off the GUI thread; this waits for it while the window keeps painting.
        created = RunWaiting<bool>([creator] { return creator->Execute(); });
    } catch (...) {
        creator->SetTableInfo(before);
        throw;
    }
    creator->SetTableInfo(before);
    // Both outcomes show the SQL that was run in the message form.
    FMessageForm->SetMessage(created ? QStringLiteral("Table created.")
                                     : QStringLiteral("Table create failed."),
                             false);
    FMessageForm->SetSql(creator->GetSql());
    Dialogs().Exec(*FMessageForm);
    return created;
}

void TCreateTableDlg::OkClicked() {
    if (FViewOnly) {
        accept();
        return;
    }
    // Reset, so a failed attempt never leaves an earlier success reported.
    Created = false;
    if (!ValidateDesign())
        return;
    try {
        Created = CreateDesignedTable();
    } catch (const TException& e) {
        // Logged and shown as every unhandled error is; the design stays for a correction.
        TLog::GetLogger().Error(e.Message());
        Dialogs().ShowError(this, e.Message());
        return;
    }
    // A creation that returns false keeps the dialog open after its message.
    if (Created)
        accept();
}

void TCreateTableDlg::done(int result) {
    // Any rejection, including closing the window, reports that no table was created.
    if (result == QDialog::Rejected)
        Created = false;
    QDialog::done(result);
}

void TCreateTableDlg::ViewTableStruct(TCreateTableDlg& dialog, TDBObjectFactory& factory,
                                      const QString& schema, const QString& table) {
    // The table description is read off the GUI thread, then shown through a creator made for the
    // factory's database type.
    TDBDictionary& dictionary = *factory.GetDictionary();
    const std::unique_ptr<TTableInfo> info = RunWaiting<std::unique_ptr<TTableInfo>>(
        [&] { return dictionary.GetTableInfo(schema, table); });
    const std::unique_ptr<TTableCreator> creator =
        TDBObjectFactory::NewTableCreator(factory.GetDBTypeText());
    dialog.SetTableCreator(creator.get());
    dialog.SetDictionary(dictionary);
    dialog.LoadTableInfo(*info);
    Dialogs().Exec(dialog);
    // The creator is destroyed on return, so the dialog must not keep pointing at it.
    dialog.FTableCreator = nullptr;
}

namespace {

// The dialog behind the create-table command of the copy sessions and object trees.
class TCreateTableDlgCommand : public TCreateTableCommand {
public:
    void SetTableCreator(TTableCreator* creator) override {
        // The command and its dialog use the same creator.
        TCreateTableCommand::SetTableCreator(creator);
        FDialog.SetTableCreator(creator);
    }
    bool ShowForTableInfo(TTableInfo& info) override {
        FDialog.SetDictionary(*Dictionary());
        FDialog.LoadTableInfo(info);
        Dialogs().Exec(FDialog);
        // Created is whatever OkClicked and done() left for this run of the dialog.
        return FDialog.Created;
    }
    bool ShowForFields() override {
        FDialog.SetDictionary(*Dictionary());
        FDialog.SetTableName(Helper()->TableName);
        // Copied into a member because the dialog keeps only a pointer to the field list, and the
        // member stays valid as long as the command lives.
        FInitialFields = Helper()->FieldTypes;
        FDialog.SetInitialFields(&FInitialFields);
        FDialog.LoadInitialFields();
        Dialogs().Exec(FDialog);
        return FDialog.Created;
    }
    QString GetCreatedTableName() const override { return FDialog.GetTableName(); }

private:
    TCreateTableDlg FDialog;
    TNameValueList FInitialFields;
};

} // namespace

void RegisterCreateTableCommand() {
    // Installs a maker that returns a new dialog-backed command each time it is called.
    TCreateTableCommand::SetMaker([] { return std::make_unique<TCreateTableDlgCommand>(); });
}
