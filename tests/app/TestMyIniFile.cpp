#include "app/UException.h"
#include "app/UMyIniFile.h"
#include "support/UQtPrint.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// A longer value is refused: a query or column list cut short would run something else.
TEST(MyIniFile, KeepsLongValuesUpToTheLimitAndRefusesLongerOnes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("session.uld");
    const QString long5000(5000, QChar('a'));
    const QString long400000 = QString(307200, QChar('b')) + QString(92800, QChar('c'));
    TIniFile writer(path);
    writer.WriteString("Load", "Sql", long5000);
    writer.WriteString("Load", "Fields", long400000);

    const TMyIniFile reader(path);
    EXPECT_EQ(reader.ReadString("Load", "Sql", ""), long5000);
    EXPECT_EQ(reader.ReadString("Load", "Sql", "").size(), 5000);
    writer.WriteString("Load", "Columns", long400000.left(307200));
    EXPECT_EQ(reader.ReadString("Load", "Columns", "").size(), 307200);
    try {
        reader.ReadString("Load", "Fields", "");
        ADD_FAILURE() << "no refusal";
    } catch (const TException& e) {
        EXPECT_EQ(e.Message(), "Session key \"Fields\" of [Load] holds 400000 characters, more "
                               "than the 307200 a session value may hold.");
    }
    // The writer's own reading is not cut.
    EXPECT_EQ(writer.ReadString("Load", "Fields", "").size(), 400000);
}

// Numbers that do not parse or are out of range are refused with the value as written,
// never replaced by a default.
TEST(MyIniFile, NumbersAreReadStrictly) {
    QTemporaryDir dir;
    const QString path = dir.filePath("session.uld");
    TIniFile writer(path);
    const TMyIniFile reader(path);
    struct TCase {
        const char* Value;
        int Read; // -1: refused
    } cases[] = {
        {"", 50},   {"0", 0},      {"7", 7},           {" 12 ", 12},       {"$10", 16},
        {"abc", -1}, {"-5", -1},   {"2147483648", -1}, {"99999999999", -1}, {"1.5", -1},
        {"2147483647", 2147483647},
    };
    for (const TCase& c : cases) {
        writer.WriteString("Load", "ErrorsToAllow", c.Value);
        try {
            const int value = reader.ReadNumber("Load", "ErrorsToAllow", 50, 0, 2147483647);
            EXPECT_EQ(value, c.Read) << c.Value;
        } catch (const TException& e) {
            EXPECT_EQ(c.Read, -1) << c.Value;
            EXPECT_EQ(e.Message(), "Session key \"ErrorsToAllow\": \"" + QString(c.Value).trimmed() +
                                       "\" is not a whole number from 0 to 2147483647.");
        }
    }
}
