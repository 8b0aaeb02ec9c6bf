/*
 * Views and controllers here edit the source side of a conversion: a schema picker with a
 * show-views check box, a table picker, a SQL query editor and a grid of sample rows. Each part
 * controller makes its view from a UI package in InitUI. SaveOptions copies the view into its
 * options, and LoadOptions copies them back with view events suspended. Composite controllers own
 * sub-controllers and receive their change callbacks through AddSubController. A schema change
 * refills the table list. A table change writes the table name into the table source options and
 * then passes the change on. The show-data source refills its sample grid before forwarding to
 * OnChange. Views read names from the source-side database dictionary and skip filling when there
 * is none.
 */
#include "ui/wizard/USourceControllers.h"

#include "db/UDBDictionary.h"
#include "session/UQuerySourceOptions.h"
#include "session/USessionDB.h"
#include "session/USourceSchemaOptions.h"
#include "session/UTableSourceOptions.h"
#include "ui/wizard/USourceUIPackages.h"
#include "ui/wizard/UWizardHooks.h"
#include "ui/wizard/UWizardPrompt.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace {
// Selects the entry of the box; one it lacks leaves the box empty and is named to the user.
void SelectNamed(QComboBox& box, const QString& name, const QString& what) {
    // findText gives -1 for a missing name, and setCurrentIndex(-1) clears the selection. For
    // example, "orders" missing from the list leaves the box empty and shows: Source DB Schema:
    // "orders" not exists.
    const int index = box.findText(name);
    box.setCurrentIndex(index);
    if (index < 0)
        ShowWizardMessage(what + QStringLiteral(": \"") + name + QStringLiteral("\" not exists."));
}
} // namespace

// ---- schema

class TSourceSchemaView : public TDataConvertView {
public:
    explicit TSourceSchemaView(TSourceSchemaUIPackage& package)
        : FPackage(package), FDictionary(DictionaryOf(TSessionSide::Source)) {
        connect(FPackage.cbbSourceSchema, &QComboBox::currentTextChanged, this,
                [this] { DoChange(FPackage.cbbSourceSchema); });
        connect(FPackage.chkShowViews, &QCheckBox::clicked, this,
                [this] { DoChange(FPackage.chkShowViews); });
        FillSchemas();
    }
    void FillSchemas() {
        if (!FDictionary)
            return;
        // Clearing and refilling would emit currentTextChanged for each step, and the blocker
        // keeps these from reaching DoChange.
        const QSignalBlocker blocker(FPackage.cbbSourceSchema);
        FPackage.cbbSourceSchema->clear();
        FPackage.cbbSourceSchema->addItems(FDictionary->GetSchemaNames());
        // An empty default schema is skipped by SelectSchema, so whatever item addItems made
        // current stays selected.
        SelectSchema(FDictionary->GetDefaultSchema());
    }
    void SelectSchema(const QString& name) {
        if (name.isEmpty())
            return;
        SelectNamed(*FPackage.cbbSourceSchema, name, QStringLiteral("Source DB Schema"));
    }
    bool IsValid() override {
        // An empty box passes when the dictionary listed no schemas. It is refused only when there
        // are names to choose from and none is chosen.
        if (FPackage.cbbSourceSchema->count() > 0 &&
            FPackage.cbbSourceSchema->currentText().isEmpty())
            return RefuseInput(QStringLiteral("choice or input schema name"),
                               FPackage.cbbSourceSchema);
        return true;
    }
    TSourceSchemaUIPackage& FPackage;

private:
    TDBDictionary* FDictionary;
};

void TSourceSchemaController::InitUI() {
    MakeView<TSourceSchemaUIPackage>();
}

QString TSourceSchemaController::Schema() const {
    // Before InitUI has made the view, the schema is empty and show-views is false.
    return PartView() ? PartView()->FPackage.cbbSourceSchema->currentText() : QString();
}

bool TSourceSchemaController::ShowViews() const {
    return PartView() && PartView()->FPackage.chkShowViews->isChecked();
}

void TSourceSchemaController::SaveOptions() {
    // The target may be table source options or schema options. Any other type writes nothing here
    // and loads nothing in LoadOptions.
    if (auto* table = dynamic_cast<TTableSourceOptions*>(FTarget)) {
        table->SetSchema(Schema());
        table->SetShowViews(ShowViews());
    } else if (auto* schema = dynamic_cast<TSourceSchemaOptions*>(FTarget)) {
        schema->Schema = Schema();
        schema->ShowViews = ShowViews();
    }
}

void TSourceSchemaController::LoadOptions() {
    SUSPEND_VIEW_EVENTS();
    QString schema;
    bool views = false;
    if (auto* table = dynamic_cast<TTableSourceOptions*>(FTarget)) {
        schema = table->Schema();
        views = table->ShowViews();
    } else if (auto* options = dynamic_cast<TSourceSchemaOptions*>(FTarget)) {
        schema = options->Schema;
        views = options->ShowViews;
    }
    // Selecting must not fire a change back into the controller while options are loading. An
    // empty stored schema keeps the current selection, and a missing one clears the box and names
    // it to the user.
    const QSignalBlocker blocker(PartView()->FPackage.cbbSourceSchema);
    PartView()->SelectSchema(schema);
    PartView()->FPackage.chkShowViews->setChecked(views);
}

// ---- table

class TSourceTableView : public TDataConvertView {
public:
    explicit TSourceTableView(TSourceTableUIPackage& package)
        : FPackage(package), FDictionary(DictionaryOf(TSessionSide::Source)) {
        connect(FPackage.cbbSourceTable, &QComboBox::currentTextChanged, this,
                [this] { DoChange(FPackage.cbbSourceTable); });
        RegisterControlEvent(FPackage.cbbSourceTable);
        if (FPackage.btnShowSourceTableData)
            connect(FPackage.btnShowSourceTableData, &QAbstractButton::clicked, this,
                    [this] { RunGuarded([this] { ShowTableData(); }); });
        FillTables();
    }
    void FillTables() {
        if (!FDictionary)
            return;
        // The previous table is reselected after the refill if the new list holds it. Otherwise
        // findText gives -1 and the box ends up empty, so IsValid then refuses until a table is
        // picked.
        const QString remembered = FPackage.cbbSourceTable->currentText();
        // An empty schema falls back to the default schema, and the result is stored. A later
        // SetSchema("") therefore differs from it and refills again through this same fallback.
        if (FSchema.isEmpty())
            FSchema = FDictionary->GetDefaultSchema();
        QStringList names = FDictionary->GetTableNames(FSchema);
        // When views are shown, they are listed after all tables.
        if (FShowViews)
            names << FDictionary->GetViewNames(FSchema);
        const QSignalBlocker blocker(FPackage.cbbSourceTable);
        FPackage.cbbSourceTable->clear();
        FPackage.cbbSourceTable->addItems(names);
        FPackage.cbbSourceTable->setCurrentIndex(FPackage.cbbSourceTable->findText(remembered));
    }
    void SetSchema(const QString& schema) {
        // The list is rebuilt only when the value actually changes, so applying the same options
        // twice keeps the current list and selection.
        if (schema != FSchema) {
            FSchema = schema;
            FillTables();
        }
    }
    void SetShowViews(bool showViews) {
        if (showViews != FShowViews) {
            FShowViews = showViews;
            FillTables();
        }
    }
    void SelectTable(const QString& name) {
        SelectNamed(*FPackage.cbbSourceTable, name, QStringLiteral("Source DB Table"));
    }
    bool IsValid() override {
        if (FPackage.cbbSourceTable->currentText().isEmpty())
            return RefuseInput(QStringLiteral("choice or input table name"),
                               FPackage.cbbSourceTable);
        return true;
    }
    void ShowTableData() {
        const QString table = FPackage.cbbSourceTable->currentText();
        // Nothing is shown while no table is chosen or no dictionary exists.
        if (!table.isEmpty() && FDictionary)
            ShowSqlInWindow(TSessionSide::Source, FDictionary->GetSelectAllSql(FSchema, table));
    }
    TSourceTableUIPackage& FPackage;
    QString FSchema;
    bool FShowViews = false;

private:
    TDBDictionary* FDictionary;
};

void TSourceTableController::InitUI() {
    MakeView<TSourceTableUIPackage>();
}

// The schema is applied before the view flag. Each setter can refill the list on its own, so up to
// two refills happen here.
void TSourceTableController::ApplySchemaOptions(const QString& schema, bool showViews) {
    PartView()->SetSchema(schema);
    PartView()->SetShowViews(showViews);
}

void TSourceTableController::SelectTable(const QString& name) {
    PartView()->SelectTable(name);
}

QString TSourceTableController::TableName() const {
    return PartView()->FPackage.cbbSourceTable->currentText();
}

void TSourceTableController::SaveOptions() {
    // The column selection was that of the table chosen before.
    if (FTarget->Table() != TableName())
        FTarget->ClearSelection();
    FTarget->SetTable(TableName());
    FTarget->SetShowViews(PartView()->FShowViews);
}

void TSourceTableController::LoadOptions() {
    SUSPEND_VIEW_EVENTS();
    // The schema and view flag must be applied first so that the list holds the stored table
    // before SelectTable searches for it.
    PartView()->SetSchema(FTarget->Schema());
    PartView()->SetShowViews(FTarget->ShowViews());
    PartView()->SelectTable(FTarget->Table());
}

// ---- table source

TTableSourceController::TTableSourceController()
    : FSchema(std::make_unique<TSourceSchemaController>()),
      FTable(std::make_unique<TSourceTableController>()) {
    AddSubController(*FSchema, [this](QObject* sender) { SchemaChanged(sender); });
    AddSubController(*FTable, [this](QObject* sender) { TableChanged(sender); });
}

TTableSourceController::~TTableSourceController() = default;

void TTableSourceController::InitUIForSubControllers() {
    BindSubControllers(CastUIPackage<TTableSourceUIPackage>(UIPackage()).Parts());
}

void TTableSourceController::SchemaChanged(QObject*) {
    // The schema controller's current values are pushed into the table view, refilling its list. A
    // schema change is not forwarded through DoChange here.
    FTable->ApplySchemaOptions(FSchema->Schema(), FSchema->ShowViews());
}

void TTableSourceController::TableChanged(QObject* sender) {
    // When the options are not table source options, no table name is written, but the change is
    // still forwarded.
    if (auto* options = dynamic_cast<TTableSourceOptions*>(Options()))
        options->SetTable(FTable->TableName());
    RunGuarded([&] { DoChange(sender); });
}

// ---- query

class TSourceQueryView : public TDataConvertView {
public:
    explicit TSourceQueryView(TSourceQueryUIPackage& package) : FPackage(package) {
        if (FPackage.btnGetFields)
            connect(FPackage.btnGetFields, &QAbstractButton::clicked, this,
                    [this] { DoChange(FPackage.btnGetFields); });
        if (FPackage.btnRun)
            connect(FPackage.btnRun, &QAbstractButton::clicked, this, [this] {
                const QString sql = FPackage.edtSql->toPlainText();
                if (!sql.trimmed().isEmpty())
                    ShowSqlInWindow(TSessionSide::Source, sql);
            });
    }
    bool IsValid() override {
        // A query of only spaces or newlines counts as empty.
        if (FPackage.edtSql->toPlainText().trimmed().isEmpty())
            return RefuseInput(QStringLiteral("Please input query."), FPackage.edtSql);
        return true;
    }
    TSourceQueryUIPackage& FPackage;
};

void TSourceQueryController::InitUI() {
    MakeView<TSourceQueryUIPackage>();
}

void TSourceQueryController::SaveOptions() {
    FTarget->SetSql(PartView()->FPackage.edtSql->toPlainText());
}

void TSourceQueryController::LoadOptions() {
    SUSPEND_VIEW_EVENTS();
    PartView()->FPackage.edtSql->setPlainText(FTarget->Sql());
}

TQuerySourceController::TQuerySourceController()
    : FQuery(std::make_unique<TSourceQueryController>()) {
    AddSubController(*FQuery, [this](QObject* sender) { RunGuarded([&] { DoChange(sender); }); });
}

TQuerySourceController::~TQuerySourceController() = default;

void TQuerySourceController::InitUIForSubControllers() {
    BindSubControllers(CastUIPackage<TQuerySourceUIPackage>(UIPackage()).Parts());
}

// ---- data grid

void TSourceDataGridMapper::FillGrid() {
    // Row 0 holds the column names and column 0 the row numbers, so the grid is one larger each
    // way. For example, 3 columns and 2 sample rows give 4 columns and 3 rows. With no data it
    // stays at the 2 by 2 minimum.
    if (!FGrid || !FOptions)
        return;
    const int n = int(FOptions->AllColumnNames.size());
    const int r = int(FOptions->SampleRows.size());
    FGrid->clear();
    FGrid->setColumnCount(n > 0 ? n + 1 : 2);
    FGrid->setRowCount(r > 0 ? r + 1 : 2);
    // pointSize() is -1 for a font sized in pixels, and qMax keeps the width factor at least 1.
    const int fontSize = qMax(1, FGrid->font().pointSize());
    for (int c = 0; c < n; ++c) {
        const QString& name = FOptions->AllColumnNames[c];
        FGrid->setItem(0, c + 1, new QTableWidgetItem(name));
        if (!name.isEmpty())
            FGrid->setColumnWidth(c + 1, fontSize * int(name.size()));
    }
    for (int k = 1; k <= r; ++k) {
        FGrid->setItem(k, 0, new QTableWidgetItem(QString::number(k)));
        const QStringList& row = FOptions->SampleRows[k - 1];
        // Short rows leave their trailing cells empty, and values past the last column name are
        // dropped.
        for (int c = 0; c < n && c < row.size(); ++c) {
            FGrid->setItem(k, c + 1, new QTableWidgetItem(row[c]));
            FitColumnWidth(*FGrid, c + 1, row[c]);
        }
    }
    MarkFixedCells(*FGrid);
}

// ---- show data source

TShowDataSourceController::TShowDataSourceController(const QString& itemType) {
    // Only these two exact item types are accepted. Any other type throws, and no controller is
    // built.
    if (itemType == QLatin1String("Table_Origin"))
        FSource = std::make_unique<TTableSourceController>();
    else if (itemType == QLatin1String("Query_Origin"))
        FSource = std::make_unique<TQuerySourceController>();
    else
        throw TException(QStringLiteral("TShowDataSourceController Error ItemType: ") + itemType);
    AddSubController(*FSource, [this](QObject* sender) { SourceDataChanged(sender); });
}

TShowDataSourceController::~TShowDataSourceController() = default;

void TShowDataSourceController::InitUIForSubControllers() {
    auto& package = CastUIPackage<TShowDataSourceUIPackage>(UIPackage());
    // The mapper keeps the options pointer from this moment. If Options() is not a TSourceOptions,
    // the pointer is null and FillGrid does nothing.
    FMapper = std::make_unique<TSourceDataGridMapper>(
        package.grdData, dynamic_cast<TSourceOptions*>(Options()));
    FSource->BindUIPackage(&package.SourcePackage());
}

void TShowDataSourceController::SourceDataChanged(QObject* sender) {
    // FMapper exists only after InitUIForSubControllers, so changes before that skip the grid and
    // are only forwarded.
    if (FMapper)
        FMapper->FillGrid();
    // The inner controller refreshed the options already.
    if (OnChange)
        OnChange(sender);
}
