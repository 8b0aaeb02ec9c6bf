#include "session/UTaskSession.h"

#include "app/UAppSettings.h"
#include "app/UException.h"
#include "platform/URecentList.h"
#include "session/USessionFileSetting.h"

#include <QFile>
#include <QFileInfo>

TTaskSession::TTaskSession() = default;
TTaskSession::~TTaskSession() = default;

void TTaskSession::ApplySetting(const TSessionFileSetting& setting) {
    FRecentList = std::make_unique<TRecentList>(TAppSettings::ProductKey() + QLatin1Char('\\') +
                                                setting.RegistryKey);
    FFileFilter = setting.FileFilter;
    FDefaultExt = setting.DefaultExt;
    FSectionName = setting.SectionName;
}

void TTaskSession::SaveToFile(const QString& fileName) {
    FFileName = fileName;
    if (QFile::exists(fileName)) {
        const QString backup = fileName + QStringLiteral(".bak");
        if (QFile::exists(backup) && !QFile::remove(backup))
            throw TException(QStringLiteral("Cannot replace \"") + backup + QLatin1Char('"'));
        if (!QFile::copy(fileName, backup))
            throw TException(QStringLiteral("Cannot copy \"") + fileName +
                             QStringLiteral("\" to \"") + backup + QLatin1Char('"'));
    }
    AddToRecentList(fileName);
}

void TTaskSession::LoadFromFile(const QString& fileName) {
    FFileName = fileName;
    AddToRecentList(fileName);
}

void TTaskSession::AddToRecentList(const QString& fileName) {
    if (FRecentList)
        FRecentList->Add(QFileInfo(fileName).absoluteFilePath());
}

bool TTaskSession::IsModified() const {
    if (FFileName.isEmpty())
        return true;
    const std::unique_ptr<TTaskSession> saved = NewBlank();
    saved->LoadFromFile(FFileName);
    return !SameAs(*saved);
}

QString TTaskSession::GetDisplayName() const {
    return FFileName.isEmpty() ? GetDescription() : FFileName;
}
