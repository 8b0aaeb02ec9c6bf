#include "session/UNToNItemMapOptions.h"

#include "app/UException.h"
#include "app/ULogger.h"
#include "engine/UExceptionMessage.h"
#include "session/UConvertSessionObjectFactory.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UItemMapColumnOptions.h"
#include "session/UNItemSourceSetOptions.h"
#include "session/USourceOptions.h"
#include "session/UTableItemMapDestColumnOptions.h"

#include <algorithm>

namespace {
template <class T> std::unique_ptr<T> Downcast(std::unique_ptr<TDataConvertModel> model) {
    T& typed = CheckedCast<T>(*model);
    model.release();
    return std::unique_ptr<T>(&typed);
}
} // namespace

TNToNItemMapOptions::TNToNItemMapOptions(TConvertSessionObjectFactory& factory,
                                         const TConvertTypeOptions& options)
    : FSourceColumns(
          Downcast<TItemMapColumnOptions>(factory.NewItemMapSourceColumnOptions(options.SourceType))),
      FDestColumns(
          Downcast<TItemMapDestColumnOptions>(factory.NewItemMapDestColumnOptions(options.DestType))) {
    FSourceColumns->SetItems(&FItems);
    FDestColumns->SetItems(&FItems);
}

TNToNItemMapOptions::~TNToNItemMapOptions() = default;

void TNToNItemMapOptions::SaveToFile(const QString& fileName, const QString& section) {
    FSourceColumns->SaveToFile(fileName, section);
    FDestColumns->SaveToFile(fileName, section);
}

void TNToNItemMapOptions::LoadFromFile(const QString& fileName, const QString& section) {
    FSourceColumns->LoadFromFile(fileName, section);
    FDestColumns->LoadFromFile(fileName, section);
}

bool TNToNItemMapOptions::SameAs(const TDataConvertModel& other) const {
    const auto& that = CheckedCast<const TNToNItemMapOptions>(other);
    return FItems == that.FItems && FDestColumns->SameAs(*that.FDestColumns);
}

void TNToNItemMapOptions::SetSourceSet(TSourceSetOptions* sourceSet) {
    TItemMapOptions::SetSourceSet(sourceSet);
    FSourceColumns->SetSets(SourceSet(), DestSet());
    FDestColumns->SetSets(SourceSet(), DestSet());
}

void TNToNItemMapOptions::SetDestSet(TDestSetOptions* destSet) {
    TItemMapOptions::SetDestSet(destSet);
    FSourceColumns->SetSets(SourceSet(), DestSet());
    FDestColumns->SetSets(SourceSet(), DestSet());
}

int TNToNItemMapOptions::ItemCount() const {
    return int(std::count_if(FItems.begin(), FItems.end(),
                             [](const TItemMapItem& item) { return item.Selected; }));
}

int TNToNItemMapOptions::GetOriginIndex(int index) const {
    int selected = -1;
    for (qsizetype i = 0; i < FItems.size(); ++i)
        if (FItems[i].Selected && ++selected == index)
            return int(i);
    throw TException(QStringLiteral("TNToNItemMapOptions.GetOriginIndex(") +
                     QString::number(index) + QLatin1Char(')'));
}

void TNToNItemMapOptions::ConfigOne(int index) {
    const int origin = GetOriginIndex(index);
    const QString sourceName = FItems[origin].SourceName;
    QString destName = FDestColumns->GetDestName(origin);

    auto& sourceSet = CheckedCast<TNItemSourceSetOptions>(*SourceSet());
    const int sourceIndex = sourceSet.Choice().IndexOfItem(sourceName);
    if (sourceIndex < 0)
        throw TException(QStringLiteral("Source table \"") + sourceName +
                         QStringLiteral("\" is not among the chosen tables."));
    sourceSet.SelectItem(sourceIndex);

    if (destName.compare(ToBeCreated(), Qt::CaseInsensitive) == 0)
        destName = sourceSet.Choice().ProposeDestName(sourceName);
    // A destination that can not be made fails its item; the item still shows the name.
    try {
        destName = FDestColumns->PrepareDest(destName);
    } catch (const std::exception& error) {
        const QString message = ExceptionMessage(error);
        TLog::GetLogger().Error(message);
        FItems[origin].DestName = destName;
        throw TException(QStringLiteral("Can not create destination table \"") + destName +
                         QStringLiteral("\": ") + message);
    }
    FItems[origin].DestName = destName;
    DestSet()->ConfigureItem({destName, sourceSet.SourceOptions().ProposedDestName});
    FDestColumns->AfterSelect(sourceName);
}

void TNToNItemMapOptions::AfterConvertOne(int) {
    FDestColumns->AfterConvert();
}
