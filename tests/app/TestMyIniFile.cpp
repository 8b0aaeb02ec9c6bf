#include "app/UMyIniFile.h"
#include "support/UQtPrint.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(MyIniFile, KeepsLongValuesUpToTheLimit) {
    QTemporaryDir dir;
    const QString path = dir.filePath("session.uld");
    const QString long5000(5000, QChar('a'));
    const QString long400000 = QString(307200, QChar('b')) + QString(92800, QChar('c'));
    TIniFile writer(path);
    writer.WriteString("Load", "Sql", long5000);
    writer.WriteString("Load", "Fields", long400000);

    const TMyIniFile reader(path);
    EXPECT_EQ(reader.ReadString("Load", "Sql", ""), long5000);
    EXPECT_EQ(reader.ReadString("Load", "Fields", ""), long400000.left(307200));
    // The writer's own reading is not cut.
    EXPECT_EQ(writer.ReadString("Load", "Fields", "").size(), 400000);
}
