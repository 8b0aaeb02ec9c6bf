#pragma once

#include <QString>

// The DB import and DB read settings of config.ini in the application data
// folder, read once per process; the file is optional and never written.
class TConfigSettings {
public:
    static constexpr int DefaultReadBuffer = 50;
    static constexpr const char* DefaultPassPhrase = "50721";

    // Reads config.ini unless already read; raises when the application data
    // folder cannot be created. Called at start; the getters call it too.
    static void Load();
    // Reads the given file in place of config.ini (tests, and Load itself).
    static void LoadFrom(const QString& fileName);

    // "DBImport"/"DefaultFieldType": when not empty, the target type of every
    // text-kind source column.
    static QString DefaultFieldType();
    // "DBRead"/"ReadBuffer", or "Unload"/"ReadBuffer" when the first gives 50.
    static int ReadBuffer();
    // "Security"/"PassPhrase": the phrase behind the key that scrambles stored
    // passwords; DefaultPassPhrase when absent or empty.
    static QString PassPhrase();
    // Rows per fetch for a reader: ReadBuffer, or 50 when outside 1..65535.
    static int FetchRows();
    // "DBWrite"/"UseCopy": appends, replaces, updates and upserts go through COPY where
    // they can; on unless set to 0.
    static bool UseCopy();
    static constexpr int DefaultLockTimeout = 60;
    // "DBWrite"/"LockTimeout": seconds a statement of a copy may wait for a lock on the
    // target before the copy fails; DefaultLockTimeout when absent or not above 0.
    static int LockTimeout();
};
