#include "platform/URecentList.h"

#include "app/UException.h"
#include "platform/URegistryKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
const QString OrderValue = QStringLiteral("MRUList");

// Runs a read-modify-write of a list while no other process runs one, so that runs
// started together keep each other's entries. The kernel's lock queues the waiters
// and goes with a process that dies.
template <typename F> void Locked(F&& change) {
    const QString fileName = TRegistryKey::StoreFile() + QStringLiteral(".recent-lock");
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDWR | O_CREAT | O_CLOEXEC,
                          0600);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        throw TException(QStringLiteral("Cannot lock \"%1\" to change a recent list: %2")
                             .arg(fileName, QString::fromLocal8Bit(std::strerror(error))));
    }
    struct TUnlock {
        int Fd;
        ~TUnlock() { ::close(Fd); } // closing releases the lock
    } unlock{fd};
    change();
}
} // namespace

QStringList TRecentList::Items() const {
    TRegistryKey key(FKeyPath);
    QStringList items;
    for (const QChar letter : key.ReadString(OrderValue)) {
        const QString item = key.ReadString(QString(letter));
        if (!item.isEmpty() && !items.contains(item) && items.size() < MaxCount)
            items << item;
    }
    return items;
}

void TRecentList::Add(const QString& entry) {
    if (entry.isEmpty())
        return;
    Locked([&] {
        const QStringList before = Items();
        QStringList items = before;
        items.removeAll(entry);
        items.prepend(entry);
        items = items.mid(0, MaxCount);
        // The settings file is written (and synced) only when the list changes.
        if (items != before)
            Store(items);
    });
}

void TRecentList::Remove(const QString& entry) {
    Locked([&] {
        QStringList items = Items();
        if (items.removeAll(entry) > 0)
            Store(items);
    });
}

void TRecentList::Clear() {
    Store({});
}

void TRecentList::Store(const QStringList& items) {
    QList<std::pair<QString, QString>> values;
    QString order;
    for (int i = 0; i < items.size(); ++i) {
        const QString letter(QChar(u'a' + i));
        values.append({letter, items[i]});
        order += letter;
    }
    values.append({OrderValue, order});
    TRegistryKey(FKeyPath).ReplaceValues(values);
}
