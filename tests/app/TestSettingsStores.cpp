/*
 * Checks three settings stores against files and keys that the tests prepare themselves. Config
 * values are loaded from an ini path into static TConfigSettings state, so each case reloads
 * before it reads. The data folder is derived from XDG_DATA_HOME and created on demand. The
 * show-launch flag is kept in a settings key that stores its inverse, so reads and writes are
 * checked in both directions.
 */
#include "app/UAppSettings.h"
#include "app/UConfigSettings.h"
#include "app/UException.h"
#include "platform/UAppPaths.h"
#include "platform/URegistryKey.h"
#include "support/UQtPrint.h"
#include "support/UTempSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ConfigSettings, ReadBufferAndDefaultFieldType) {
    struct TCase {
        const char* File; // nullptr: no config.ini
        int ReadBuffer;
        int FetchRows;
        const char* DefaultFieldType;
    };
    // A DBRead value of 50 gives way to the Unload value 200, while 100 wins over it, so Unload
    // only counts when DBRead reads as 50. FetchRows follows ReadBuffer inside 1 to 65535 and is
    // 50 otherwise: 0 and 70000 both give 50, and 65535 is kept. Non-numeric text yields 50, and a
    // lower-case section and key still match, with the value's surrounding spaces trimmed.
    const TCase cases[] = {
        {nullptr, 50, 50, ""},
        {"[DBRead]\r\nReadBuffer=50\r\n[Unload]\r\nReadBuffer=200\r\n", 200, 200, ""},
        {"[Unload]\r\nReadBuffer=300\r\n", 300, 300, ""},
        {"[DBRead]\r\nReadBuffer=100\r\n[Unload]\r\nReadBuffer=200\r\n", 100, 100, ""},
        {"[DBRead]\r\nReadBuffer=0\r\n", 0, 50, ""},
        {"[DBRead]\r\nReadBuffer=70000\r\n", 70000, 50, ""},
        {"[DBRead]\r\nReadBuffer=65535\r\n", 65535, 65535, ""},
        {"[DBRead]\r\nReadBuffer=lots\r\n", 50, 50, ""},
        {"[dbimport]\r\ndefaultfieldtype= text(500) \r\n", 50, 50, "text(500)"},
    };
    for (const TCase& c : cases) {
        // A fresh directory for each case, so a file written for one case never feeds the next.
        QTemporaryDir dir;
        const QString path = dir.filePath("config.ini");
        if (c.File) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.File);
        }
        TConfigSettings::LoadFrom(path);
        EXPECT_EQ(TConfigSettings::ReadBuffer(), c.ReadBuffer) << (c.File ? c.File : "no file");
        EXPECT_EQ(TConfigSettings::FetchRows(), c.FetchRows) << (c.File ? c.File : "no file");
        EXPECT_EQ(TConfigSettings::DefaultFieldType(), QString(c.DefaultFieldType));
        // Loading from a path with no file must not create one there.
        EXPECT_FALSE(QFile::exists(path) && !c.File) << "config.ini is never written";
    }
}

TEST(AppPaths, DataFolderIsCreatedOrReported) {
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("data")));
    EXPECT_EQ(AppDataFolder(), dir.filePath("data/Rowferry"));
    EXPECT_TRUE(QFileInfo(dir.filePath("data/Rowferry")).isDir());

    // A plain file where the data home should be makes creating the folder beneath it fail.
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("plain")));
    try {
        AppDataFolder();
        ADD_FAILURE() << "no exception";
    } catch (const TException& e) {
        EXPECT_EQ(e.Message(), "Cannot create \"" + dir.filePath("plain/Rowferry") + "\"");
    }
    // Restores the variable so later tests see its earlier value.
    qputenv("XDG_DATA_HOME", saved);
}

TEST(AppSettings, ShowLaunchFlagFollowsNotShowLaunch) {
    TTempSettingsStore store;
    const QString product = "Software\\Nordwick\\Rowferry";
    TAppSettings::LoadShowLaunch();
    EXPECT_TRUE(TAppSettings::ShowLaunch());
    TRegistryKey key(product);
    EXPECT_TRUE(key.ValueExists("NotShowLaunch")); // created empty by the first read
    EXPECT_EQ(key.ReadString("NotShowLaunch"), "");

    // Saving stores the inverse of the flag: hiding the launch writes -1 and showing it writes 0.
    TAppSettings::SaveShowLaunch(false);
    EXPECT_FALSE(TAppSettings::ShowLaunch());
    EXPECT_EQ(TRegistryKey(product).ReadString("NotShowLaunch"), "-1");
    TAppSettings::SaveShowLaunch(true);
    EXPECT_EQ(TRegistryKey(product).ReadString("NotShowLaunch"), "0");

    // Only these texts hide the launch; every other text, including an empty one, leaves it shown.
    for (const char* text : {"True", "1", "-1"}) {
        WriteRegString(product, "NotShowLaunch", text);
        TAppSettings::LoadShowLaunch();
        EXPECT_FALSE(TAppSettings::ShowLaunch()) << text;
    }
    for (const char* text : {"False", "0", "garbage", ""}) {
        WriteRegString(product, "NotShowLaunch", text);
        TAppSettings::LoadShowLaunch();
        EXPECT_TRUE(TAppSettings::ShowLaunch()) << text;
    }
}
