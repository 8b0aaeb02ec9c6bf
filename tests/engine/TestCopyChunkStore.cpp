#include "app/UException.h"
#include "engine/UCopyChunkStore.h"
#include "platform/UAppPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Appends pieces of every size up to a few bytes past the memory part, every other one
// written in place with room to spare, then reads back every range of the store, across
// the edge between file and memory too.
void ExpectEveryRangeReadsBack(TCopyChunkStore& store, char first) {
    QByteArray written;
    for (int size = 0; size < 9; ++size) {
        QByteArray piece;
        for (int i = 0; i < size; ++i)
            piece.append(char(first + (written.size() + i) % 26));
        if (size % 2 == 0) {
            store.Append(piece);
        } else {
            char* to = store.Extend(size + 3);
            std::copy(piece.begin(), piece.end(), to);
            ASSERT_EQ(store.Commit(size), piece);
        }
        written.append(piece);
    }
    ASSERT_EQ(store.Size(), written.size());
    for (qsizetype from = 0; from <= written.size(); ++from)
        for (qsizetype length = 0; from + length <= written.size(); ++length)
            ASSERT_EQ(store.Read(from, length), written.mid(from, length))
                << "from " << from << ", " << length << " bytes";
}

} // namespace

TEST(CopyChunkStore, ReadsBackWhatWasWrittenAcrossMemoryAndFile) {
    TCopyChunkStore store;
    store.SetMemoryBytes(10);
    ASSERT_NO_FATAL_FAILURE(ExpectEveryRangeReadsBack(store, 'a'));
    // A cleared store holds the next chunk alone, its file reused.
    store.Clear();
    EXPECT_EQ(store.Size(), 0);
    ASSERT_NO_FATAL_FAILURE(ExpectEveryRangeReadsBack(store, 'A'));
    EXPECT_THROW(store.Read(store.Size() - 2, 3), TException);
    EXPECT_THROW(store.Read(-1, 1), TException);
}

// TMPDIR as the test found it, put back at the end of the scope.
class TTmpDirGuard {
public:
    TTmpDirGuard() : FSaved(qgetenv("TMPDIR")) {}
    ~TTmpDirGuard() {
        if (FSaved.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", FSaved);
    }

private:
    QByteArray FSaved;
};

// The temporary file goes into TMPDIR when that is a folder, else into /tmp (never
// the root, where Qt's empty answer for a missing folder would put it).
TEST(CopyChunkStore, TemporaryFileGoesIntoAFolderThatExists) {
    TTmpDirGuard guard;
    QTemporaryDir parent;
    QFile plain(parent.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const struct {
        QString TmpDir;
        QString Folder;
    } cases[] = {
        {{}, "/tmp"},
        {parent.path(), parent.path()},
        {parent.filePath("missing"), "/tmp"},
        {parent.filePath("plain"), "/tmp"},
    };
    for (const auto& c : cases) {
        if (c.TmpDir.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", c.TmpDir.toUtf8());
        EXPECT_EQ(TempFolder(), c.Folder) << c.TmpDir.toStdString();
        TCopyChunkStore store;
        store.SetMemoryBytes(4);
        store.Append("12345");
        store.Append("6");
        EXPECT_TRUE(store.FileName().startsWith(c.Folder + "/rowferry_copy_"))
            << store.FileName().toStdString();
        EXPECT_EQ(store.Read(0, 6), "123456");
    }
}

// A file-size limit (ulimit -f) that the temporary file reaches leaves the rest of the
// chunk in memory; the process lives on and every byte reads back.
TEST(CopyChunkStore, FileSizeLimitKeepsTheRestInMemory) {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    TCopyChunkStore store;
    store.SetMemoryBytes(10);
    ExpectEveryRangeReadsBack(store, 'a');
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(store.FileName().isEmpty()); // the first part did go to the file
}
