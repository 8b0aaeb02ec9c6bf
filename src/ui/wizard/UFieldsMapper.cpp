/*
 * Hosts a table field-map controller in a modal dialog. The constructor binds the dialog's
 * controls to the package and the package to the controller. Execute seeds the grid from the map
 * text saved under the key, or builds a fresh map, then runs the dialog and reports whether OK was
 * pressed.
 */
#include "ui/wizard/UFieldsMapper.h"

#include "ui/main/UDialogService.h"
#include "ui/wizard/UFieldMapControllers.h"
#include "ui/wizard/UMapUIPackages.h"
#include "ui_MapFieldsDlg.h"

TMapFieldsDlg::TMapFieldsDlg(QWidget* parent) : QDialog(parent), FUi(std::make_unique<Ui::TMapFieldsDlg>()) {
    FUi->setupUi(this);
    connect(FUi->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(FUi->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TMapFieldsDlg::~TMapFieldsDlg() = default;

TFieldsMapper::TFieldsMapper()
    : FDialog(std::make_unique<TMapFieldsDlg>()), FPackage(std::make_unique<TFieldMapUIPackage>()),
      FController(std::make_unique<TTableFieldMapController>()) {
    FPackage->BindControls(*FDialog);
    FController->BindUIPackage(FPackage.get());
}

TFieldsMapper::~TFieldsMapper() = default;

void TFieldsMapper::SetOptions(TSourceOptions* source, TDestOptions* dest) {
    FController->SetSourceOptions(source);
    FController->SetDestOptions(dest);
}

bool TFieldsMapper::Execute(const QString& key) {
    FKey = key;
    // Without saved maps, or with an empty text for the key, a fresh map is built.
    const QString saved = FSavedMaps ? FSavedMaps->Value(key) : QString();
    if (!saved.isEmpty())
        FController->SetMapText(saved);
    else
        PrepareDefaultMap();
    return Dialogs().Exec(*FDialog) == QDialog::Accepted;
}

void TFieldsMapper::PrepareDefaultMap() {
    // DestChanged refills both sides and maps by name, which makes the default map.
    FController->DestChanged();
}

QString TFieldsMapper::GetMapText() const {
    return FController->GetMapText();
}
