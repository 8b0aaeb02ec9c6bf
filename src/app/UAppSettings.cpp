/*
 * Caches whether the launch dialog shows at start. The first query reads the stored
 * "NotShowLaunch" text, inverts it and keeps the result. Saving updates the cache and writes the
 * inverted value back.
 */
#include "app/UAppSettings.h"

#include "platform/UBoolText.h"
#include "platform/URegistryKey.h"

#include <optional>

namespace {
const QString NotShowLaunchValue = QStringLiteral("NotShowLaunch");

std::optional<bool>& ShowLaunchFlag() {
    static std::optional<bool> flag;
    return flag;
}
} // namespace

bool TAppSettings::ShowLaunch() {
    if (!ShowLaunchFlag())
        LoadShowLaunch();
    return *ShowLaunchFlag();
}

void TAppSettings::LoadShowLaunch() {
    const QString text = ReadRegString(ProductKey(), NotShowLaunchValue);
    // Missing or unparseable text counts as false, so the dialog shows.
    ShowLaunchFlag() = !TextToBool(text).value_or(false);
}

void TAppSettings::SaveShowLaunch(bool showLaunch) {
    ShowLaunchFlag() = showLaunch;
    WriteRegString(ProductKey(), NotShowLaunchValue, BoolToText(!showLaunch));
}
