/*
 * Controllers here edit source sets in two forms: one table or query shown with its sample rows,
 * or many tables checked in a list taken from a schema. The preview grid of the summary page is
 * also built here. SetOptions passes each sub-controller its slice of the set options, and
 * InitUIForSubControllers binds the sub-controllers to their UI parts. The schema choice fills its
 * item list both when options arrive and when the UI is bound, so whichever comes second finds
 * both. The preview shows source sample rows under destination column names and shrinks excluded
 * columns to zero width.
 */
#include "ui/wizard/USourceSetControllers.h"

#include "db/UDBDictionary.h"
#include "session/UDestOptions.h"
#include "session/UNItemSourceSetOptions.h"
#include "session/USchemaChoiceOptions.h"
#include "session/USessionDB.h"
#include "session/USourceOptions.h"
#include "session/USourceSetOptions.h"
#include "ui/wizard/UMapUIPackages.h"
#include "ui/wizard/USourceUIPackages.h"
#include "ui/wizard/UWizardHooks.h"
#include "ui/wizard/UWizardPrompt.h"

#include <QPushButton>
#include <QTableWidget>

void TSourceSetController::SetOptions(TDataConvertModel* options) {
    TDataConvertController::SetOptions(options);
    // Null options clear FSetOptions, so the subclasses pass null on to their inner controllers.
    FSetOptions = options ? &CheckedCast<TSourceSetOptions>(*options) : nullptr;
}

T1ItemSourceSetController::T1ItemSourceSetController(const QString& sourceType)
    : TSourceSetController(sourceType),
      FSource(std::make_unique<TShowDataSourceController>(sourceType + QStringLiteral("_Origin"))) {
    AddSubController(*FSource, [this](QObject* sender) { ViewChanged(sender); });
}

T1ItemSourceSetController::~T1ItemSourceSetController() = default;

void T1ItemSourceSetController::SetOptions(TDataConvertModel* options) {
    TSourceSetController::SetOptions(options);
    FSource->SetOptions(FSetOptions ? &FSetOptions->SourceOptions() : nullptr);
}

void T1ItemSourceSetController::InitUIForSubControllers() {
    // The inner controller is bound to this controller's whole UI package, not a part of it.
    FSource->BindUIPackage(UIPackage());
}

// ---- items

class TSourceItemsView : public TDataConvertView {
public:
    explicit TSourceItemsView(TSourceItemsUIPackage& package) : FPackage(package) {
        connect(FPackage.btnSelectAll, &QPushButton::clicked, this, [this] { CheckAll(true); });
        connect(FPackage.btnSelectNone, &QPushButton::clicked, this, [this] { CheckAll(false); });
        if (FPackage.grdTableList)
            RegisterControlEvent(FPackage.grdTableList);
    }
    QTableWidget& Grid() const { return *FPackage.grdTableList; }
    void CheckAll(bool checked) {
        for (int row = 0; row < Grid().rowCount(); ++row)
            Grid().item(row, 0)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    void SetItems(const QStringList& names) {
        // Dropping all rows first means every row gets fresh cells, and every new item starts
        // checked.
        Grid().setRowCount(0);
        Grid().setRowCount(int(names.size()));
        for (int row = 0; row < names.size(); ++row) {
            auto* include = new QTableWidgetItem();
            // The check column can be toggled but not selected, and neither column carries
            // ItemIsEditable.
            include->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            include->setCheckState(Qt::Checked);
            Grid().setItem(row, 0, include);
            auto* name = new QTableWidgetItem(names[row]);
            name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            Grid().setItem(row, 1, name);
        }
    }
    void CheckItems(const QStringList& names) {
        for (int row = 0; row < Grid().rowCount(); ++row)
            Grid().item(row, 0)->setCheckState(
                names.contains(Grid().item(row, 1)->text()) ? Qt::Checked : Qt::Unchecked);
    }
    QStringList CheckedItems() const {
        QStringList names;
        for (int row = 0; row < Grid().rowCount(); ++row) {
            if (Grid().item(row, 0)->checkState() == Qt::Checked)
                names << Grid().item(row, 1)->text();
        }
        return names;
    }
    bool IsValid() override {
        if (CheckedItems().isEmpty())
            return RefuseInput(QStringLiteral("Please select items."), &Grid());
        return true;
    }
    TSourceItemsUIPackage& FPackage;
};

void TSourceItemsController::InitUI() {
    auto& package = CastUIPackage<TSourceItemsUIPackage>(UIPackage());
    // A package without the table list throws before any view is made.
    if (!package.grdTableList)
        throw TException(QStringLiteral("Can not find 'grdTableList'"));
    MakeView<TSourceItemsUIPackage>();
}

void TSourceItemsController::SetItems(const QStringList& names) {
    // Items given before InitUI has made the view are dropped.
    if (PartView())
        PartView()->SetItems(names);
}

void TSourceItemsController::SaveOptions() {
    FTarget->Items = PartView()->CheckedItems();
}

void TSourceItemsController::LoadOptions() {
    SUSPEND_VIEW_EVENTS();
    PartView()->CheckItems(FTarget->Items);
}

// ---- schema choice

TSchemaChoiceController::TSchemaChoiceController()
    : FSchema(std::make_unique<TSourceSchemaController>()),
      FItems(std::make_unique<TSourceItemsController>()) {
    AddSubController(*FSchema, [this](QObject* sender) { SchemaChanged(sender); });
    AddSubController(*FItems, [this](QObject* sender) { ViewChanged(sender); });
}

TSchemaChoiceController::~TSchemaChoiceController() = default;

void TSchemaChoiceController::SetOptions(TDataConvertModel* options) {
    TDataConvertController::SetOptions(options);
    FChoice = options ? &CheckedCast<TSchemaChoiceOptions>(*options) : nullptr;
    FSchema->SetOptions(FChoice ? &FChoice->SchemaOptions : nullptr);
    FItems->SetOptions(FChoice ? &FChoice->ItemsOptions : nullptr);
    // The list may already be bound, in which case it is filled now. Otherwise
    // InitUIForSubControllers fills it once the UI exists.
    FillItems();
}

void TSchemaChoiceController::InitUIForSubControllers() {
    BindSubControllers(CastUIPackage<TSchemaChoiceUIPackage>(UIPackage()).Parts());
    FillItems();
}

namespace {
QStringList SchemaTables(const QString& schema, bool showViews) {
    TDBDictionary* dictionary = DictionaryOf(TSessionSide::Source);
    if (!dictionary)
        return {};
    // An empty schema stands for the dictionary's default schema.
    const QString name = schema.isEmpty() ? dictionary->GetDefaultSchema() : schema;
    QStringList names = dictionary->GetTableNames(name);
    if (showViews)
        names << dictionary->GetViewNames(name);
    return names;
}
} // namespace

void TSchemaChoiceController::SchemaChanged(QObject*) {
    RunGuarded([this] {
        // The schema is saved first so that the choice options hold the new schema. The list is
        // then rebuilt from scratch with every item checked, so earlier checks are lost.
        FSchema->SaveOptions();
        FItems->SetItems(SchemaTables(FSchema->Schema(), FSchema->ShowViews()));
    });
}

void TSchemaChoiceController::FillItems() {
    if (FChoice && FItems->View())
        FItems->SetItems(SchemaTables(FSchema->View() ? FSchema->Schema() : FChoice->SchemaOptions.Schema,
                                      FChoice->SchemaOptions.ShowViews));
}

TNItemSourceSetController::TNItemSourceSetController(const QString& itemType,
                                                     const QString& setType)
    : TSourceSetController(itemType), FSetType(setType),
      FChoice(std::make_unique<TSchemaChoiceController>()) {
    // Only "Table" is accepted. Any other item type throws from the constructor.
    if (itemType != QLatin1String("Table"))
        throw TException(QStringLiteral("TNItemSourceSetController Error ItemType: ") + itemType);
    AddSubController(*FChoice, [this](QObject* sender) { ViewChanged(sender); });
}

TNItemSourceSetController::~TNItemSourceSetController() = default;

void TNItemSourceSetController::SetOptions(TDataConvertModel* options) {
    TSourceSetController::SetOptions(options);
    // Options of another type give the choice controller null, which clears its sub-controllers
    // too.
    auto* set = dynamic_cast<TNItemSourceSetOptions*>(options);
    FChoice->SetOptions(set ? &set->Choice() : nullptr);
}

void TNItemSourceSetController::InitUIForSubControllers() {
    auto& package = CastUIPackage<TNItemSourceSetUIPackage>(UIPackage());
    FChoice->BindUIPackage(&package.ChoicePackage());
}

void TNItemSourceSetController::SaveChoiceAndNotify() {
    FChoice->SaveAndNotify();
}

// ---- preview

void TGridPreviewController::InitUI() {
    FGrid = CastUIPackage<TGridPreviewUIPackage>(UIPackage()).grdPreview;
}

void TGridPreviewController::LoadOptions() {
    // Headers are written first because FillRows reads row 0 back and restores it after resetting
    // the grid.
    FillHeaders();
    FillRows();
    HideExcludedColumns();
}

void TGridPreviewController::SourceChanged() {
    // Only the rows change here. FillRows keeps the current headers.
    FillRows();
}

void TGridPreviewController::FieldMapChanged() {
    FillHeaders();
    HideExcludedColumns();
}

void TGridPreviewController::ResetGrid() {
    FGrid->clear();
    FGrid->setColumnCount(2);
    FGrid->setRowCount(2);
    FGrid->setColumnWidth(1, 64);
}

void TGridPreviewController::FillRows() {
    if (!FGrid || !FSource)
        return;
    // The headers survive a refill of the rows.
    QStringList headers;
    // ResetGrid wipes row 0, so the header texts of columns 1 and up are saved first.
    for (int c = 1; c < FGrid->columnCount(); ++c)
        headers << (FGrid->item(0, c) ? FGrid->item(0, c)->text() : QString());
    ResetGrid();
    const int n = int(FSource->AllColumnNames.size());
    // A source without columns leaves the empty 2 by 2 grid.
    if (n == 0)
        return;
    FGrid->setColumnCount(n + 1);
    // Saved headers are restored only up to the new column count. Empty ones get no cell.
    for (int c = 0; c < n && c < headers.size(); ++c) {
        if (headers[c].isEmpty())
            continue;
        FGrid->setItem(0, c + 1, new QTableWidgetItem(headers[c]));
        FitColumnWidth(*FGrid, c + 1, headers[c]);
    }
    for (int k = 1; k <= FSource->SampleRows.size(); ++k) {
        FGrid->setRowCount(k + 1);
        FGrid->setColumnWidth(0, 20);
        FGrid->setItem(k, 0, new QTableWidgetItem(QString::number(k)));
        const QStringList& row = FSource->SampleRows[k - 1];
        for (int c = 0; c < n && c < row.size(); ++c) {
            FGrid->setItem(k, c + 1, new QTableWidgetItem(row[c]));
            FitColumnWidth(*FGrid, c + 1, row[c]);
        }
    }
    MarkFixedCells(*FGrid);
}

namespace {
// The position of each source column among the included ones, -1 when excluded.
QList<int> IncludedPositions(const TSourceOptions& source) {
    const int n = int(source.AllColumnNames.size());
    QList<int> positions(n, -1);
    if (source.SelectedColumns.isEmpty()) {
        for (int i = 0; i < n; ++i)
            positions[i] = i;
        return positions;
    }
    for (int k = 0; k < source.SelectedColumns.size(); ++k) {
        // SelectedColumns hold source indexes as text, and k is the position among the included
        // columns. For example, 4 columns with SelectedColumns ["2","0"] give [1,-1,0,-1]. An
        // index outside 0..n-1 is skipped.
        const int column = source.SelectedColumns[k].toInt();
        if (column >= 0 && column < n)
            positions[column] = k;
    }
    return positions;
}
} // namespace

void TGridPreviewController::FillHeaders() {
    if (!FGrid || !FSource || !FDest)
        return;
    const QList<int> positions = IncludedPositions(*FSource);
    const int n = int(positions.size());
    const int d = int(FDest->DestColumnNames.size());
    if (n == 0 || d == 0)
        return;
    // The grid only grows here, so columns from an earlier, wider fill remain.
    if (FGrid->columnCount() < n + 1)
        FGrid->setColumnCount(n + 1);
    for (int i = 0; i < n; ++i) {
        const int k = positions[i];
        // The header is the destination name at the included position. With the positions
        // [1,-1,0,-1] and destination names ["A","B"], column 1 shows "B" and column 3 shows "A".
        const QString header = k >= 0 ? FDest->DestColumnNames.value(k) : QString();
        // When the counts differ, an excluded column gets a blank header and no width fitting.
        if (d != n && k < 0) {
            FGrid->setItem(0, i + 1, new QTableWidgetItem());
            continue;
        }
        FGrid->setItem(0, i + 1, new QTableWidgetItem(header));
        FitColumnWidth(*FGrid, i + 1, header);
    }
    MarkFixedCells(*FGrid);
}

void TGridPreviewController::HideExcludedColumns() {
    if (!FGrid || !FSource)
        return;
    const QList<int> positions = IncludedPositions(*FSource);
    for (int i = 0; i < positions.size(); ++i) {
        // Width 0 hides an excluded column. The bound check covers a grid with fewer columns than
        // the source.
        if (positions[i] < 0 && i + 1 < FGrid->columnCount())
            FGrid->setColumnWidth(i + 1, 0);
    }
}
