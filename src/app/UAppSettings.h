#pragma once

#include <QString>

// Settings of the application kept under the product key of the settings store.
class TAppSettings {
public:
    static QString ProductKey() { return QStringLiteral("Software\\Nordwick\\Rowferry"); }

    // Whether the launch dialog shows at start; read once from "NotShowLaunch".
    static bool ShowLaunch();
    // Reads "NotShowLaunch" again: not shown only when it reads as true.
    static void LoadShowLaunch();
    // Called when the user toggles "Do not show on start".
    static void SaveShowLaunch(bool showLaunch);
};
