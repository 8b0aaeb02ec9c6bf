#include "app/UException.h"
#include "engine/UCopyChunkStore.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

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

// Without a writable folder for the temporary file, the chunk stays in memory whole.
TEST(CopyChunkStore, StaysInMemoryWithoutATemporaryFile) {
    QTemporaryDir parent;
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", (parent.path() + QStringLiteral("/missing")).toUtf8());
    TCopyChunkStore store;
    store.SetMemoryBytes(10);
    ExpectEveryRangeReadsBack(store, 'a');
    if (saved.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", saved);
}
