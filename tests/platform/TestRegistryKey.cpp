/*
 * Exercises a registry-style key store kept in a settings file, and the recent-file list built on
 * it. Key paths use backslashes, each element becoming a group. Value and key names may hold
 * slashes, percent signs and other characters a file format might escape. Most tests install a
 * TTempSettingsStore first; the unwritable-store test sets a bad path itself and resets it when
 * done. The last two tests check the recent list's order, size limit and duplicate handling, and
 * that processes updating it at once lose nothing.
 */
#include "app/UException.h"
#include "platform/URecentList.h"
#include "platform/URegistryKey.h"
#include "support/UQtPrint.h"
#include "support/UTempSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The default store is a fixed path under XDG_CONFIG_HOME. The assertion stops the test when the
// variable is unset, since the expected path could not be formed.
TEST(RegistryKey, DefaultStoreIsTheUsersConfigFile) {
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_FALSE(configHome.isEmpty()) << "run through scripts/test.sh";
    EXPECT_EQ(TRegistryKey::StoreFile(), configHome + "/Nordwick/Rowferry.conf");
}

TEST(RegistryKey, NamesWithSlashesAndBackslashesRoundTrip) {
    TTempSettingsStore store;
    // A backslash in a key path separates keys, as in any registry path; in a
    // value name it is just a character.
    const QStringList names = {
        "DOM//user@host:5432:db", "a/b", "50%", "%2F", "General", "with blank", "Umlaut ä"};
    {
        // Each name is written both as a value of the parent key and as a subkey holding Server,
        // so the same characters must survive in both positions.
        TRegistryKey key("Software\\Nordwick\\PostgresList");
        for (const QString& name : names) {
            key.WriteString(name, "value of " + name);
            TRegistryKey sub("Software\\Nordwick\\PostgresList\\" + name);
            sub.WriteString("Server", name);
        }
        key.WriteString("DOM\\user", "value of DOM\\user");
    }
    EXPECT_EQ(TRegistryKey("Software\\Nordwick\\PostgresList").ReadString("DOM\\user"),
              "value of DOM\\user");
    // The backslash in the value name is kept as written, not turned into a slash.
    EXPECT_FALSE(TRegistryKey("Software\\Nordwick\\PostgresList").ValueExists("DOM/user"));
    TRegistryKey key("Software\\Nordwick\\PostgresList");
    QStringList sorted = names;
    sorted.sort();
    QStringList values = key.GetValueNames();
    values.removeAll("DOM\\user");
    values.sort();
    QStringList subkeys = key.GetKeyNames();
    subkeys.sort();
    EXPECT_EQ(values, sorted);
    EXPECT_EQ(subkeys, sorted);
    for (const QString& name : names) {
        EXPECT_EQ(key.ReadString(name), "value of " + name);
        EXPECT_EQ(TRegistryKey("Software\\Nordwick\\PostgresList\\" + name).ReadString("Server"),
                  name);
    }
    // Groups are the key path's elements, so sibling keys stay apart.
    EXPECT_TRUE(TRegistryKey("Software\\Nordwick\\Rowferry").GetValueNames().isEmpty());
    // Only the one subkey written above exists under the parent key.
    EXPECT_EQ(TRegistryKey("Software\\Nordwick").GetKeyNames(), QStringList({"PostgresList"}));
}

TEST(RegistryKey, TypedValuesAndDeletion) {
    TTempSettingsStore store;
    TRegistryKey key("Software\\Nordwick\\Rowferry\\Typed");
    key.WriteInteger("Port", 5433);
    key.WriteBool("Flag", true);
    key.WriteString("Text", "12x");
    EXPECT_EQ(key.ReadInteger("Port"), 5433);
    EXPECT_TRUE(key.ReadBool("Flag"));
    // ReadInteger throws on a missing value and on text that is not wholly a number, so 12x is not
    // read as 12.
    EXPECT_THROW(key.ReadInteger("Missing"), TException);
    EXPECT_THROW(key.ReadInteger("Text"), TException);
    key.DeleteValue("Port");
    EXPECT_FALSE(key.ValueExists("Port"));
    TRegistryKey("Software\\Nordwick\\Rowferry\\Typed\\Sub").WriteString("v", "1");
    // Deleting the subkey removes it from the key names, while the key's own values stay, as the
    // Text check shows.
    key.DeleteKey("Sub");
    EXPECT_TRUE(key.GetKeyNames().isEmpty());
    EXPECT_TRUE(key.ValueExists("Text"));
}

TEST(RegistryKey, ReadRegStringCreatesAMissingValueEmpty) {
    TTempSettingsStore store;
    // Reading a missing value answers with empty text and also writes the value, as the next check
    // shows.
    EXPECT_EQ(ReadRegString("Software\\Nordwick\\Rowferry", "NotShowLaunch"), "");
    EXPECT_TRUE(TRegistryKey("Software\\Nordwick\\Rowferry").ValueExists("NotShowLaunch"));
    WriteRegString("Software\\Nordwick\\Rowferry", "NotShowLaunch", "-1");
    EXPECT_EQ(ReadRegString("Software\\Nordwick\\Rowferry", "NotShowLaunch"), "-1");
}

TEST(RegistryKey, UnwritableStoreIsReported) {
    QTemporaryDir dir;
    // A plain file stands where the settings file's folder would have to be, so the store cannot
    // be created beneath it.
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    TRegistryKey::SetStoreFile(dir.filePath("plain/Nordwick/Rowferry.conf"));
    try {
        WriteRegString("Software\\Nordwick\\Rowferry", "NotShowLaunch", "0");
        ADD_FAILURE() << "no exception";
    } catch (const TException& e) {
        EXPECT_TRUE(e.Message().startsWith("Cannot write the settings file \"" +
                                           dir.filePath("plain/Nordwick/Rowferry.conf") + "\": "))
            << e.Message().toStdString();
    }
    // Reading still answers, with empty text.
    EXPECT_EQ(ReadRegString("Software\\Nordwick\\Rowferry", "NotShowLaunch"), "");
    // Clears the store path set above, so the unwritable path does not stay in effect for tests
    // run later in the same process.
    TRegistryKey::SetStoreFile(QString());
}

TEST(RecentList, NewestFirstAtMostTenWithoutDuplicates) {
    TTempSettingsStore store;
    TRecentList list("Software\\Nordwick\\Rowferry\\TableSessions");
    // Twelve adds leave only the ten newest, newest first: s12 down to s3, with s1 and s2 pushed
    // out.
    for (int i = 1; i <= 12; ++i)
        list.Add(QString("/home/u/s%1.uld").arg(i));
    QStringList expected;
    for (int i = 12; i >= 3; --i)
        expected << QString("/home/u/s%1.uld").arg(i);
    EXPECT_EQ(list.Items(), expected);

    list.Add("/home/u/s7.uld");
    expected.removeAll("/home/u/s7.uld");
    expected.prepend("/home/u/s7.uld");
    // A fresh list on the same key reads the stored order, so moving s7 to the front was written
    // to the file, not just kept in memory.
    EXPECT_EQ(TRecentList("Software\\Nordwick\\Rowferry\\TableSessions").Items(), expected);
    // The file is replaced when written; the same first entry again leaves it be.
    const auto fileId = [] {
        struct stat status {};
        ::stat(QFile::encodeName(TRegistryKey::StoreFile()).constData(), &status);
        return status.st_ino;
    };
    // A matching inode after the next Add shows the file was not rewritten.
    const ino_t written = fileId();
    list.Add("/home/u/s7.uld");
    EXPECT_EQ(fileId(), written);

    list.Remove("/home/u/s12.uld");
    expected.removeAll("/home/u/s12.uld");
    EXPECT_EQ(list.Items(), expected);
    EXPECT_TRUE(TRecentList("Software\\Nordwick\\Rowferry\\QuerySessions").Items().isEmpty());
    list.Clear();
    EXPECT_TRUE(list.Items().isEmpty());
}

// Runs started together keep each other's entries: each read-modify-write of a list
// waits for the others.
TEST(RecentList, ProcessesAddingAtOnceLoseNoEntry) {
    // Eight entries fit under the limit of ten, so all must survive; a write based on a stale read
    // would drop another child's entry. _exit ends each child without running exit handlers
    // inherited from the parent.
    TTempSettingsStore store;
    const QString key = "Software\\Nordwick\\Rowferry\\TableSessions";
    std::vector<pid_t> children;
    for (int i = 0; i < 8; ++i) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const QString own = QString("/runs/p%1.uld").arg(i);
            for (int round = 0; round < 5; ++round) {
                TRecentList(key).Add(own);
                TRecentList(key).Remove(own);
            }
            TRecentList(key).Add(own);
            _exit(0);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const QStringList items = TRecentList(key).Items();
    EXPECT_EQ(items.size(), 8) << items.join(' ').toStdString();
}
