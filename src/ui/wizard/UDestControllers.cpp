/*
 * Binds database destination options to their controls. The schema view fills its combo and table
 * grid from the target dictionary. The table view lists the tables of its current schema, the load
 * types and the update keys, and can create or refresh tables. Composite controllers own their
 * parts and wire them with AddSubController: a schema change retargets the table part through
 * ApplySchemaOptions, while table and container changes go up through ViewChanged. Source changes
 * travel down from the set controllers to the table part, which selects the source's proposed
 * destination name.
 */
#include "ui/wizard/UDestControllers.h"

#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "session/UDestSchemaOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UDestTableCreator.h"
#include "session/UNItemDestSetOptions.h"
#include "session/USchemaContainOptions.h"
#include "session/USessionDB.h"
#include "session/USourceOptions.h"
#include "session/USourceSetOptions.h"
#include "session/UTableDestOptions.h"
#include "ui/wizard/UDestUIPackages.h"
#include "ui/wizard/UWizardHooks.h"
#include "ui/wizard/UWizardPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>

// ---- schema

class TDestSchemaView : public TDataConvertView {
public:
    // Names are added under a QSignalBlocker so the first fill reports no change; without a target
    // dictionary the combo stays empty.
    explicit TDestSchemaView(TDestSchemaUIPackage& package)
        : FPackage(package), FDictionary(DictionaryOf(TSessionSide::Target)) {
        connect(FPackage.cbbDestSchema, &QComboBox::currentTextChanged, this,
                [this] { SchemaChanged(); });
        RegisterControlEvent(FPackage.cbbDestSchema);
        if (FDictionary) {
            const QSignalBlocker blocker(FPackage.cbbDestSchema);
            FPackage.cbbDestSchema->addItems(FDictionary->GetSchemaNames());
            SelectDestSchema(FDictionary->GetDefaultSchema());
        }
    }
    void SelectDestSchema(const QString& name) {
        QComboBox& box = *FPackage.cbbDestSchema;
        int index = box.findText(name);
        // A name that is not listed falls back to the first schema, so "X" among "A" and "B"
        // selects "A"; an empty name that matches nothing leaves no selection.
        if (index < 0 && !name.isEmpty() && box.count() > 0)
            index = 0;
        box.setCurrentIndex(index);
        // The grid is filled here as well because the index change above may be silenced, in which
        // case SchemaChanged never runs.
        FillTableGrid();
    }
    void FillTableGrid() {
        QTableWidget* grid = FPackage.grdTableList;
        if (!grid || !FDictionary)
            return;
        const QStringList names = FDictionary->GetTableNames(FPackage.cbbDestSchema->currentText());
        grid->setRowCount(0);
        grid->setRowCount(int(names.size()));
        for (int row = 0; row < names.size(); ++row) {
            auto* item = new QTableWidgetItem(names[row]);
            // Leaving out ItemIsEditable keeps the table names read-only.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            grid->setItem(row, 0, item);
        }
    }
    void SchemaChanged() {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        RunGuarded([this] { FillTableGrid(); });
        QApplication::restoreOverrideCursor();
        // The change is reported after the cursor is restored, with the combo as sender.
        DoChange(FPackage.cbbDestSchema);
    }
    TDestSchemaUIPackage& FPackage;

private:
    TDBDictionary* FDictionary;
};

void TDestSchemaController::InitUI() {
    MakeView<TDestSchemaUIPackage>();
}

QString TDestSchemaController::Schema() const {
    // Read from the combo, so it reflects a choice not yet saved; the view must exist, so InitUI
    // has to have run.
    return PartView()->FPackage.cbbDestSchema->currentText();
}

void TDestSchemaController::SaveOptions() {
    // The target is the shared model of either a table destination or a schema container; any
    // other model type is left untouched.
    if (auto* table = dynamic_cast<TTableDestOptions*>(FTarget))
        table->SetSchema(Schema());
    else if (auto* contain = dynamic_cast<TSchemaContainOptions*>(FTarget))
        contain->SchemaOptions.Schema = Schema();
}

void TDestSchemaController::LoadOptions() {
    // Suspension keeps the selection from reporting a change, and SelectDestSchema fills the grid
    // itself.
    SUSPEND_VIEW_EVENTS();
    if (auto* table = dynamic_cast<TTableDestOptions*>(FTarget))
        PartView()->SelectDestSchema(table->Schema());
    else if (auto* contain = dynamic_cast<TSchemaContainOptions*>(FTarget))
        PartView()->SelectDestSchema(contain->SchemaOptions.Schema);
}

// ---- table

class TDestTableView : public TDataConvertView {
public:
    explicit TDestTableView(TDestTableUIPackage& package)
        : FPackage(package), FDictionary(DictionaryOf(TSessionSide::Target)) {
        connect(FPackage.btnNewTable, &QAbstractButton::clicked, this,
                [this] { RunGuarded([this] { NewTable(); }); });
        connect(FPackage.btnRefreshTables, &QAbstractButton::clicked, this,
                [this] { RunGuarded([this] { RefreshTables(); }); });
        // A table choice refills the update keys before the change is reported.
        connect(FPackage.cbbDestTable, &QComboBox::currentTextChanged, this, [this] {
            RunGuarded([this] { FillUpdateKeys(); });
            DoChange(FPackage.cbbDestTable);
        });
        // A load type change shows or hides the update key controls before reporting.
        connect(FPackage.cbbLoadType, &QComboBox::currentTextChanged, this, [this] {
            ShowUpdateKey();
            DoChange(FPackage.cbbLoadType);
        });
        connect(FPackage.cbbUpdateKey, &QComboBox::currentTextChanged, this,
                [this] { DoChange(FPackage.cbbUpdateKey); });
        // The optional show buttons are connected only when present and do nothing while no table
        // is chosen; the SQL is built for FSchema and the current table.
        if (FPackage.btnShowTableData)
            connect(FPackage.btnShowTableData, &QAbstractButton::clicked, this, [this] {
                if (!Table().isEmpty())
                    ShowSqlInWindow(TSessionSide::Target,
                                    FDictionary->GetSelectAllSql(FSchema, Table()));
            });
        if (FPackage.btnShowTableCount)
            connect(FPackage.btnShowTableCount, &QAbstractButton::clicked, this, [this] {
                if (!Table().isEmpty())
                    ShowSqlInWindow(TSessionSide::Target, FDictionary->GetCountSql(FSchema, Table()));
            });
        for (QObject* control : {static_cast<QObject*>(FPackage.btnNewTable),
                                 static_cast<QObject*>(FPackage.btnRefreshTables),
                                 static_cast<QObject*>(FPackage.cbbDestTable),
                                 static_cast<QObject*>(FPackage.cbbLoadType),
                                 static_cast<QObject*>(FPackage.cbbUpdateKey)})
            RegisterControlEvent(control);
        if (FDictionary)
            FSchema = FDictionary->GetDefaultSchema();
        // The view starts at the dictionary's default schema with no table chosen, and key
        // visibility follows the initial load type.
        FillTables();
        ShowUpdateKey();
    }
    QString Table() const { return FPackage.cbbDestTable->currentText(); }
    void FillTables() {
        // Refilling is silenced and ends with no selection, so callers reselect by name and decide
        // themselves whether to report a change.
        const QSignalBlocker blocker(FPackage.cbbDestTable);
        FPackage.cbbDestTable->clear();
        if (FDictionary)
            FPackage.cbbDestTable->addItems(FDictionary->GetTableNames(FSchema));
        FPackage.cbbDestTable->setCurrentIndex(-1);
    }
    void SetSchema(const QString& schema) {
        if (schema == FSchema)
            return;
        FSchema = schema;
        const QString remembered = Table();
        FillTables();
        // The remembered table stays chosen only if the new schema lists it; otherwise the
        // selection becomes empty.
        SelectTable(remembered);
    }
    void SelectTable(const QString& name) {
        {
            const QSignalBlocker blocker(FPackage.cbbDestTable);
            FPackage.cbbDestTable->setCurrentIndex(FPackage.cbbDestTable->findText(name));
        }
        // The index is set silently, so update keys must be refilled here and no change is
        // reported.
        FillUpdateKeys();
    }
    void FillUpdateKeys() {
        QComboBox& keys = *FPackage.cbbUpdateKey;
        const QSignalBlocker blocker(keys);
        keys.clear();
        keys.setEditText(QString());
        if (Table().isEmpty() || !FDictionary)
            return;
        // Unique columns come first, then the other fields without repeats: unique "ID" with
        // fields "ID" and "NAME" gives "ID", "NAME".
        QStringList names = FDictionary->GetUniqueColumns(FSchema, Table());
        for (const QString& field : FDictionary->GetFieldNames(FSchema, Table())) {
            if (!names.contains(field))
                names << field;
        }
        keys.addItems(names);
        // The list ends with no key chosen, so a key is only picked by the user or by LoadOptions.
        keys.setCurrentIndex(-1);
        keys.setEditText(QString());
    }
    void ShowUpdateKey() {
        const QString type = FPackage.cbbLoadType->currentText();
        // Only Update and Upsert load by key; IsValid uses the same rule.
        const bool keyed = type == QLatin1String("Update") || type == QLatin1String("Upsert");
        FPackage.lblUpdateKey->setVisible(keyed);
        FPackage.cbbUpdateKey->setVisible(keyed);
    }
    void NewTable() {
        TDBObjectFactory* target = DBFactoryOf(TSessionSide::Target);
        // Without a target factory the button does nothing; a creator that cannot be built shows a
        // message instead.
        if (!target)
            return;
        std::unique_ptr<TDestTableCreator> creator;
        try {
            creator = std::make_unique<TDestTableCreator>(*target);
        } catch (const std::exception&) {
            ShowWizardMessage(QStringLiteral("Create New Table is not available yet."));
            return;
        }
        if (FDictionary)
            FDictionary->CurrentSchema = FSchema;
        creator->SetSourceOptions(FSourceOptions);
        // A cancelled or failed creation leaves the table list unchanged.
        if (!creator->Execute())
            return;
        FillTables();
        SelectTable(creator->GetCreatedTableName());
        // The new table is reported here, since SelectTable alone reports nothing.
        DoChange(nullptr);
    }
    void RefreshTables() {
        // The current choice survives a refresh when the table still exists.
        const QString remembered = Table();
        FillTables();
        SelectTable(remembered);
    }
    void SelectSourceNamedTable(const QString& name) {
        SelectTable(name);
        // A change is reported only when the proposed name matched a listed table.
        if (!Table().isEmpty())
            DoChange(nullptr);
    }
    bool IsValid() override {
        // Checks run in order table, load type, update key, and the first failure goes to
        // RefuseInput with the control to point at.
        if (Table().trimmed().isEmpty())
            return RefuseInput(QStringLiteral("select table name"), FPackage.cbbDestTable);
        const QString type = FPackage.cbbLoadType->currentText().trimmed();
        if (type.isEmpty())
            return RefuseInput(QStringLiteral("select load type"), FPackage.cbbLoadType);
        if ((type == QLatin1String("Update") || type == QLatin1String("Upsert")) &&
            FPackage.cbbUpdateKey->currentText().isEmpty())
            return RefuseInput(QStringLiteral("select update key"), FPackage.cbbUpdateKey);
        return true;
    }
    TDestTableUIPackage& FPackage;
    QString FSchema;
    TSourceOptions* FSourceOptions = nullptr;

private:
    TDBDictionary* FDictionary;
};

void TDestTableController::InitUI() {
    MakeView<TDestTableUIPackage>();
    // Source options given before the view existed are handed over now.
    PartView()->FSourceOptions = FSourceOptions;
}

void TDestTableController::SetSourceOptions(TSourceOptions* options) {
    TDestController::SetSourceOptions(options);
    // Before InitUI there is no view yet; InitUI copies the stored options then.
    if (PartView())
        PartView()->FSourceOptions = options;
}

// Needs the view, so InitUI must have run; a schema that lists the chosen table keeps it chosen.
void TDestTableController::ApplySchemaOptions(const QString& schema) {
    PartView()->SetSchema(schema);
    // A schema that has the source's table offers it, as choosing the source does.
    if (PartView()->Table().isEmpty())
        SourceChanged();
}

void TDestTableController::SourceChanged() {
    // Does nothing before InitUI or without source options.
    if (PartView() && FSourceOptions)
        PartView()->SelectSourceNamedTable(FSourceOptions->ProposedDestName);
}

void TDestTableController::SaveOptions() {
    // The column list named the fields of the table chosen before.
    if (FTarget->Table() != PartView()->Table())
        FTarget->ClearColumns();
    // Only table, load type and key are written; the schema part writes the schema into the same
    // shared model.
    FTarget->SetTable(PartView()->Table());
    FTarget->SetLoadType(PartView()->FPackage.cbbLoadType->currentText());
    FTarget->SetUpdateKey(PartView()->FPackage.cbbUpdateKey->currentText());
}

void TDestTableController::LoadOptions() {
    // Order matters: the schema first so the table list belongs to it, then the table, which
    // refills the update keys, then the load type with its key visibility, and the key last.
    SUSPEND_VIEW_EVENTS();
    TDestTableView& view = *PartView();
    view.SetSchema(FTarget->Schema());
    view.SelectTable(FTarget->Table());
    view.FPackage.cbbLoadType->setCurrentIndex(view.FPackage.cbbLoadType->findText(FTarget->LoadType()));
    view.ShowUpdateKey();
    const int key = view.FPackage.cbbUpdateKey->findText(FTarget->UpdateKey());
    view.FPackage.cbbUpdateKey->setCurrentIndex(key);
    // A saved key missing from the table's columns is kept as edit text instead of being lost.
    if (key < 0)
        view.FPackage.cbbUpdateKey->setEditText(FTarget->UpdateKey());
}

// ---- table destination

TTableDestController::TTableDestController()
    : FSchema(std::make_unique<TDestSchemaController>()),
      FTable(std::make_unique<TDestTableController>()) {
    // A schema change only retargets the table part; it is not passed to ViewChanged here.
    AddSubController(*FSchema, [this](QObject*) { FTable->ApplySchemaOptions(FSchema->Schema()); });
    AddSubController(*FTable, [this](QObject* sender) { ViewChanged(sender); });
}

TTableDestController::~TTableDestController() = default;

void TTableDestController::SetOptions(TDataConvertModel* options) {
    // Both parts get this same model; a null model reaches them as null and clears FTableOptions.
    ShareOptions(options);
    FTableOptions = options ? &CheckedCast<TTableDestOptions>(*options) : nullptr;
}

void TTableDestController::SetSourceOptions(TSourceOptions* options) {
    TDestController::SetSourceOptions(options);
    FTable->SetSourceOptions(options);
}

void TTableDestController::InitUIForSubControllers() {
    // The composite lists schema then table, the order the parts were added in the constructor;
    // the source options are passed again since the table view now exists.
    BindSubControllers(CastUIPackage<TTableDestUIPackage>(UIPackage()).Parts());
    FTable->SetSourceOptions(FSourceOptions);
}

void TTableDestController::SourceChanged() {
    FTable->SourceChanged();
}

void TTableDestController::ViewResult() {
    // Uses the saved options, not the controls, and does nothing without a dictionary, options or
    // table.
    TDBDictionary* dictionary = DictionaryOf(TSessionSide::Target);
    if (!dictionary || !FTableOptions || FTableOptions->Table().isEmpty())
        return;
    ShowSqlInWindow(TSessionSide::Target,
                    dictionary->GetSelectAllSql(FTableOptions->Schema(), FTableOptions->Table()));
}

// ---- one-item destination set

T1ItemDestSetController::T1ItemDestSetController(const QString& destType)
    : TDestSetController(destType), FDest(std::make_unique<TTableDestController>()) {
    AddSubController(*FDest, [this](QObject* sender) { RunGuarded([&] { ViewChanged(sender); }); });
}

T1ItemDestSetController::~T1ItemDestSetController() = default;

void T1ItemDestSetController::SetOptions(TDataConvertModel* options) {
    TDestSetController::SetOptions(options);
    auto* set = options ? &CheckedCast<TDestSetOptions>(*options) : nullptr;
    // The table destination edits the set's DestOptions; a null set passes null.
    FDest->SetOptions(set ? &set->DestOptions() : nullptr);
}

void T1ItemDestSetController::SetSourceSetOptions(TSourceSetOptions* options) {
    TDestSetController::SetSourceSetOptions(options);
    FDest->SetSourceOptions(options ? &options->SourceOptions() : nullptr);
}

void T1ItemDestSetController::InitUIForSubControllers() {
    // The whole package of this set goes to the table destination, not a part of it.
    FDest->BindUIPackage(UIPackage());
}

void T1ItemDestSetController::SourceChanged() {
    FDest->SourceChanged();
}

void T1ItemDestSetController::ViewResult() {
    FDest->ViewResult();
}

// ---- import type

void TDestBatchDBController::InitUI() {
    // InitUI must run before SaveOptions and LoadOptions, which walk this group's radio buttons.
    FGroup = CastUIPackage<TDestBatchDBUIPackage>(UIPackage()).rgConvertType;
}

void TDestBatchDBController::SaveOptions() {
    QString type;
    // A button's text is the saved load type; if several are checked the last one wins, and none
    // checked throws.
    for (QRadioButton* button : FGroup->findChildren<QRadioButton*>()) {
        if (button->isChecked())
            type = button->text();
    }
    if (type.isEmpty())
        throw TException(QStringLiteral("No import type chosen."));
    FTarget->BatchOptions.LoadType = type;
}

void TDestBatchDBController::LoadOptions() {
    const QString type = FTarget->BatchOptions.LoadType;
    for (QRadioButton* button : FGroup->findChildren<QRadioButton*>()) {
        // Auto-exclusivity is off while setting each button, since Qt ignores unchecking the
        // checked button of an auto-exclusive set; a saved type that matches no text leaves all
        // unchecked, and the next save throws.
        button->setAutoExclusive(false);
        button->setChecked(button->text() == type);
        button->setAutoExclusive(true);
    }
}

// ---- schema container

TSchemaContainController::TSchemaContainController()
    : FSchema(std::make_unique<TDestSchemaController>()),
      FBatch(std::make_unique<TDestBatchDBController>()) {
    // Schema changes are reported upward; import type choices are saved but not reported.
    AddSubController(*FSchema, [this](QObject* sender) { ViewChanged(sender); });
    AddSubController(*FBatch);
}

TSchemaContainController::~TSchemaContainController() = default;

void TSchemaContainController::SetOptions(TDataConvertModel* options) {
    // The schema and import type parts share this model, one writing the schema, the other the
    // batch load type.
    ShareOptions(options);
}

void TSchemaContainController::InitUIForSubControllers() {
    // The package lists schema then import type, matching the order the parts were added.
    BindSubControllers(CastUIPackage<TSchemaContainUIPackage>(UIPackage()).Parts());
}

TNItemDestSetController::TNItemDestSetController(const QString& itemType)
    : TDestSetController(itemType), FContain(std::make_unique<TSchemaContainController>()),
      FResultDest(std::make_unique<TTableDestController>()) {
    // Only table items are supported; any other type throws before a part is added.
    if (itemType != QLatin1String("Table"))
        throw TException(QStringLiteral("TNItemDestSetController Error ItemType: ") + itemType);
    AddSubController(*FContain,
                     [this](QObject* sender) { RunGuarded([&] { ViewChanged(sender); }); });
}

TNItemDestSetController::~TNItemDestSetController() = default;

void TNItemDestSetController::SetOptions(TDataConvertModel* options) {
    TDestSetController::SetOptions(options);
    auto* set = options ? &CheckedCast<TNItemDestSetOptions>(*options) : nullptr;
    FContain->SetOptions(set ? &set->Container() : nullptr);
    // The result destination only gets options here, so ViewResult can read the set's DestOptions.
    FResultDest->SetOptions(set ? &set->DestOptions() : nullptr);
}

void TNItemDestSetController::InitUIForSubControllers() {
    BindSubControllers(CastUIPackage<TNItemDestSetUIPackage>(UIPackage()).Parts());
}

void TNItemDestSetController::SourceChanged() {
    FContain->SourceChanged(FSourceSet ? &FSourceSet->SourceOptions() : nullptr);
}

void TNItemDestSetController::ViewResult() {
    FResultDest->ViewResult();
}
