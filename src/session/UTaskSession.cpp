#include "session/UTaskSession.h"

#include "app/UAppSettings.h"
#include "app/UException.h"
#include "app/ULogger.h"
#include "platform/URecentList.h"
#include "session/USessionFileSetting.h"

#include <QFile>
#include <QFileInfo>

TTaskSession::TTaskSession() = default;
TTaskSession::~TTaskSession() = default;

void TTaskSession::ApplySetting(const TSessionFileSetting& setting) {
    // The list is keyed under the product key plus the setting's registry key, so each session
    // kind has a list of its own.
    FRecentList = std::make_unique<TRecentList>(TAppSettings::ProductKey() + QLatin1Char('\\') +
                                                setting.RegistryKey);
    FFileFilter = setting.FileFilter;
    FDefaultExt = setting.DefaultExt;
    FSectionName = setting.SectionName;
}

void TTaskSession::SaveToFile(const QString& fileName) {
    FFileName = fileName;
    // An old backup is removed first because QFile::copy does not overwrite an existing file;
    // either failure stops the save before the name is listed.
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

// The recent list is a convenience: a settings file that cannot be written never
// stops a copy, it costs a warning.
void TTaskSession::AddToRecentList(const QString& fileName) {
    if (!FRecentList)
        return;
    try {
        // Listed as an absolute path, so the entry does not depend on the working directory.
        FRecentList->Add(QFileInfo(fileName).absoluteFilePath());
    } catch (const TException& e) {
        const QString warning = QStringLiteral("The recent list is left as it was: ") + e.Message();
        TLog::GetLogger().Warn(warning);
        TLog::GetLogger(QStringLiteral("cmdline")).Warn(warning);
    }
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
