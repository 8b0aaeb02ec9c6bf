/*
 * Holds one copy job as six option models plus a single convert item, and runs its items one at a
 * time. The constructor has the factory make the source set, destination set and item map for the
 * job's kind, and links the item map to both sets. Models fixes the order in which saving, loading
 * and comparing visit them. A run calls BeforeConvertAll, then for each index ConfigOne, the
 * conversion and AfterConvertOne, then AfterConvertAll. ConfigOne points the one TConvertItem at
 * the current item's source and destination options.
 */
#include "session/UConvertSession.h"

#include "app/ULogger.h"
#include "session/UConvertItem.h"
#include "session/UConvertMiscOptions.h"
#include "session/UConvertRowsSelectOptions.h"
#include "session/UConvertSessionObjectFactory.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UItemMapOptions.h"
#include "session/USessionRefresh.h"
#include "session/USourceOptions.h"
#include "session/USourceSetOptions.h"

#include <QFileInfo>

TConvertSession::TConvertSession(TConvertSessionObjectFactory& factory,
                                 std::unique_ptr<TConvertTypeOptions> convertTypeOptions)
    : FFactory(&factory), FConvertTypeOptions(std::move(convertTypeOptions)) {
    // The kind options are moved in first because each set and the item map is made from them.
    FSourceSetOptions = factory.NewSourceSetOptions(*FConvertTypeOptions);
    FDestSetOptions = factory.NewDestSetOptions(*FConvertTypeOptions);
    FItemMapOptions = factory.NewItemMapOptions(*FConvertTypeOptions);
    FRowsSelectOptions = std::make_unique<TConvertRowsSelectOptions>();
    FMiscOptions = std::make_unique<TConvertMiscOptions>();
    // The item map gets raw pointers to both sets; they stay valid because the session owns all
    // three.
    FItemMapOptions->SetSourceSet(FSourceSetOptions.get());
    FItemMapOptions->SetDestSet(FDestSetOptions.get());
    FConvertItem = std::make_unique<TConvertItem>();
}

TConvertSession::~TConvertSession() = default;

std::vector<TDataConvertModel*> TConvertSession::Models() const {
    return {FConvertTypeOptions.get(), FSourceSetOptions.get(),  FDestSetOptions.get(),
            FItemMapOptions.get(),     FRowsSelectOptions.get(), FMiscOptions.get()};
}

QString TConvertSession::Section() const {
    // An empty section name falls back to "Convert".
    return SectionName().isEmpty() ? QStringLiteral("Convert") : SectionName();
}

void TConvertSession::SaveToFile(const QString& fileName) {
    // The base class writes its part first, then every model writes into the section.
    TTaskSession::SaveToFile(fileName);
    WriteToFile(fileName);
}

void TConvertSession::WriteToFile(const QString& fileName) {
    for (TDataConvertModel* model : Models())
        model->SaveToFile(fileName, Section());
}

void TConvertSession::LoadFromFile(const QString& fileName) {
    TTaskSession::LoadFromFile(fileName);
    for (TDataConvertModel* model : Models()) {
        // Each model is refreshed right after its own load, so a later model loads after the
        // earlier ones are refreshed.
        model->LoadFromFile(fileName, Section());
        RefreshAfterLoad(*model);
    }
    // A file written without its kind keys takes the kind of its extension.
    if (FConvertTypeOptions->ConvertType.isEmpty())
        FConvertTypeOptions->ConvertType =
            FFactory->GetConvertTypeByExtension(QLatin1Char('.') + QFileInfo(fileName).suffix());
    *FConvertTypeOptions = FConvertTypeOptions->Completed();
}

bool TConvertSession::SameAs(const TTaskSession& other) const {
    const auto* that = dynamic_cast<const TConvertSession*>(&other);
    if (!that)
        return false;
    const std::vector<TDataConvertModel*> mine = Models();
    const std::vector<TDataConvertModel*> theirs = that->Models();
    if (mine.size() != theirs.size())
        return false;
    for (size_t i = 0; i < mine.size(); ++i) {
        // The models must match position by position in both dynamic type and content.
        if (typeid(*mine[i]) != typeid(*theirs[i]) || !mine[i]->SameAs(*theirs[i]))
            return false;
    }
    return true;
}

bool TConvertSession::IsBlank() const {
    // A session with a file name is never blank; otherwise it is blank without a destination
    // description or without items.
    if (!FileName().isEmpty())
        return false;
    return FDestSetOptions->GetDescription().isEmpty() || ItemCount() == 0;
}

std::unique_ptr<TTaskSession> TConvertSession::NewBlank() const {
    // The new session keeps only this one's completed kind; every other option starts fresh from
    // the factory.
    auto options = std::make_unique<TConvertTypeOptions>(FConvertTypeOptions->Completed());
    return FFactory->NewSession(std::move(options));
}

QString TConvertSession::GetDescription() const {
    return QStringLiteral("From : ") + FSourceSetOptions->GetDescription() +
           QStringLiteral("\r\nTo : ") + FDestSetOptions->GetDescription();
}

int TConvertSession::ItemCount() const {
    return FItemMapOptions->ItemCount();
}

QString TConvertSession::ItemName(int index) const {
    return FItemMapOptions->ItemName(index);
}

void TConvertSession::ConfigOne(int index) {
    FItemMapOptions->ConfigOne(index);
    for (TDataConvertModel* model : Models())
        TLog::GetLogger().Debug(model->Describe());
    // The item is told whether the run has more than one item, which decides whether it reads a
    // source sample.
    FConvertItem->SetMultiItem(ItemCount() > 1);
    // The options passed are the sets' current ones after the item map's ConfigOne, so that call
    // must come first.
    FConvertItem->SetOptions(FConvertTypeOptions.get(), &FSourceSetOptions->SourceOptions(),
                             &FDestSetOptions->DestOptions(), FRowsSelectOptions.get(),
                             FMiscOptions.get());
}

bool TConvertSession::CanConvert() const {
    return FDestSetOptions->DestOptions().CanConvert();
}

void TConvertSession::AfterConvertOne(int index) {
    FItemMapOptions->AfterConvertOne(index);
}

void TConvertSession::BeforeConvertAll() {
    FItemMapOptions->BeforeConvertAll();
}

QList<TRunFailure> TConvertSession::AfterConvertAll() {
    return FItemMapOptions->AfterConvertAll();
}

QString TConvertSession::GetSourceName() const {
    return FSourceSetOptions->SourceOptions().GetShortName();
}

QString TConvertSession::GetDestName() const {
    return FDestSetOptions->DestOptions().GetShortName();
}
