/*
 * Gives one session a controller for each wizard part and picks each controller's class from the
 * session kind. A source type containing "Set" selects the many-item variants. Sets on both sides
 * select the set-to-set item map, with null field map and preview controllers. One list owns every
 * controller, and each is also handed to the form mapper. Each controller gets its own slice of
 * the session options and is bound to the matching part package. Changes from the source set, the
 * target and the field map are passed on to the controllers that depend on them.
 */
#include "ui/wizard/UConvertSessionViewConfiguration.h"

#include "session/UConvertMiscOptions.h"
#include "session/UConvertRowsSelectOptions.h"
#include "session/UConvertSession.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UItemMapOptions.h"
#include "session/USourceSetOptions.h"
#include "ui/wizard/UConvertUIPackage.h"
#include "ui/wizard/UDestControllers.h"
#include "ui/wizard/UExecuteControllers.h"
#include "ui/wizard/UExecuteUIPackages.h"
#include "ui/wizard/UFieldMapControllers.h"
#include "ui/wizard/UItemMapController.h"
#include "ui/wizard/UNToNItemMapController.h"
#include "ui/wizard/USourceSetControllers.h"
#include "ui/wizard/UWizardPrompt.h"

namespace {
// Any type name that contains "Set" counts: "TableSet" is a set and "Table" is not.
bool IsSet(const QString& type) {
    return type.contains(QLatin1String("Set"));
}

// Moves ownership into the list and returns the typed raw pointer, which stays valid for as long
// as the list keeps the controller.
template <class T> T* Keep(std::vector<std::unique_ptr<TDataConvertController>>& list,
                           std::unique_ptr<T> controller) {
    T* kept = controller.get();
    list.push_back(std::move(controller));
    return kept;
}
} // namespace

TConvertSessionViewConfiguration::TConvertSessionViewConfiguration(TConvertSession& session,
                                                                   TConvertUIPackage& package)
    : FSession(session), FPackage(package) {
    const TConvertTypeOptions& type = session.ConvertTypeOptions();
    const bool sourceSet = IsSet(type.SourceType);
    // Example: a SourceType of "TableSet" with a DestType of "TableSet" makes manyToMany true.
    // With a DestType of "Table", only sourceSet is true and setType becomes "SetTypeNTo1".
    const bool manyToMany = sourceSet && IsSet(type.DestType);
    const QString setType = manyToMany ? QStringLiteral("SetTypeNToN") : QStringLiteral("SetTypeNTo1");

    if (sourceSet)
        FSourceSet = Keep(FControllers,
                          std::make_unique<TNItemSourceSetController>(QStringLiteral("Table"), setType));
    else
        FSourceSet = Keep(FControllers, std::make_unique<T1ItemSourceSetController>(type.SourceType));
    // A change to the source set reaches the target, the item map, the field map and the preview
    // through SourceSetChanged.
    FSourceSet->OnChange = [this](QObject*) { SourceSetChanged(); };
    if (manyToMany)
        FDestSet = Keep(FControllers, std::make_unique<TNItemDestSetController>(QStringLiteral("Table")));
    else
        FDestSet = Keep(FControllers, std::make_unique<T1ItemDestSetController>(type.DestType));
    FDestSet->OnChange = [this](QObject*) { DestSetChanged(); };
    // When both sides are sets, the item map does the mapping and the field map and preview are
    // null controllers. In the other kinds it is the other way round.
    if (manyToMany)
        FItemMap = Keep(FControllers, std::make_unique<TNToNItemMapController>(type));
    else
        FItemMap = Keep(FControllers, std::make_unique<TNullItemMapController>());
    if (manyToMany)
        FFieldMap = Keep(FControllers, std::make_unique<TNullFieldMapController>());
    else
        FFieldMap = Keep(FControllers, std::make_unique<TTableFieldMapController>());
    FFieldMap->OnChange = [this](QObject*) { FieldMapChanged(); };
    if (manyToMany)
        FPreview = Keep(FControllers, std::make_unique<TNullPreviewController>());
    else
        FPreview = Keep(FControllers, std::make_unique<TGridPreviewController>());
    // Rows selection and misc are the same for every kind. The execute controller depends only on
    // whether the source is a set.
    FRowsSelect = Keep(FControllers, std::make_unique<TConvertRowsSelectController>());
    if (sourceSet)
        FExecute = Keep(FControllers, std::make_unique<TNItemConvertSessionExecuteController>());
    else
        FExecute = Keep(FControllers, std::make_unique<TConvertSessionExecuteController>());
    FMisc = Keep(FControllers, std::make_unique<TConvertMiscController>());
    // Adding the controllers in creation order sets the order in which the mapper loads, saves and
    // validates them: source set first, misc last.
    for (const auto& controller : FControllers)
        FMapper.AddController(controller.get());

    FAgent.SetSession(&session);
    TSourceSetOptions& sourceSetOptions = session.SourceSetOptions();
    TDestSetOptions& destSetOptions = session.DestSetOptions();
    // All options are given before any package is bound, so the InitUI that BindUIPackage runs
    // always finds every controller already holding its options.
    FSourceSet->SetOptions(&sourceSetOptions);
    FDestSet->SetOptions(&destSetOptions);
    // The target also receives the source set options. The field map and the preview each take the
    // source and target options held inside the two set options.
    FDestSet->SetSourceSetOptions(&sourceSetOptions);
    FItemMap->SetOptions(&session.ItemMapOptions());
    FFieldMap->SetSourceOptions(&sourceSetOptions.SourceOptions());
    FFieldMap->SetDestOptions(&destSetOptions.DestOptions());
    FPreview->SetSourceOptions(&sourceSetOptions.SourceOptions());
    FPreview->SetDestOptions(&destSetOptions.DestOptions());
    FRowsSelect->SetOptions(&session.RowsSelectOptions());
    FExecute->SetSession(&session);
    FMisc->SetOptions(&session.MiscOptions());

    FSourceSet->BindUIPackage(&package.SourceAreaUIPackage());
    FDestSet->BindUIPackage(&package.DestAreaUIPackage());
    FItemMap->BindUIPackage(&package.ItemMapUIPackage());
    FFieldMap->BindUIPackage(&package.FieldMapUIPackage());
    FPreview->BindUIPackage(&package.PreviewUIPackage());
    FRowsSelect->BindUIPackage(&package.RowsSelectUIPackage());
    FExecute->BindUIPackage(&package.ExecuteUIPackage());
    FMisc->BindUIPackage(&package.MiscUIPackage());
}

TConvertSessionViewConfiguration::~TConvertSessionViewConfiguration() = default;

// The target, item map, field map and preview are told in this order, all inside one RunGuarded
// call.
void TConvertSessionViewConfiguration::SourceSetChanged() {
    RunGuarded([this] {
        FDestSet->SourceChanged();
        FItemMap->SourceChanged();
        FFieldMap->SourceChanged();
        FPreview->SourceChanged();
    });
}

// The preview is not told about target changes here; it hears of them only through field map
// changes.
void TConvertSessionViewConfiguration::DestSetChanged() {
    RunGuarded([this] {
        FItemMap->DestChanged();
        FFieldMap->DestChanged();
    });
}

void TConvertSessionViewConfiguration::FieldMapChanged() {
    FPreview->FieldMapChanged();
}

void TConvertSessionViewConfiguration::SaveAllOptions() {
    FMapper.SaveSessionOptions();
}

bool TConvertSessionViewConfiguration::ExecuteSession(std::function<void(bool)> finished) {
    return FExecute->Execute(std::move(finished));
}

void TConvertSessionViewConfiguration::StopSession() {
    FExecute->Stop();
}

// saved stays false unless the agent's save returns true inside the guard, so a save that fails
// reports false.
bool TConvertSessionViewConfiguration::SaveSession() {
    bool saved = false;
    RunGuarded([&] { saved = FAgent.SaveSession(); });
    return saved;
}

// Not wrapped in RunGuarded, because the agent's close query catches its own exceptions.
bool TConvertSessionViewConfiguration::QuerySaveOnClose() {
    return FAgent.QuerySaveOnClose();
}

// Not wrapped in RunGuarded, so a load failure such as "Can not load session" reaches the caller.
void TConvertSessionViewConfiguration::LoadSession(const QString& fileName) {
    FAgent.LoadSession(fileName);
}

void TConvertSessionViewConfiguration::ViewResult() {
    RunGuarded([this] { FDestSet->ViewResult(); });
}
