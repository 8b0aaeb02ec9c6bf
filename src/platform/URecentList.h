#pragma once

#include <QString>
#include <QStringList>

// A most-recently-used list kept under a key of the settings store: at most
// MaxCount entries, the newest first, each entry once. Stored as one value per
// entry, named by a letter, and "MRUList" giving the letters in order.
class TRecentList {
public:
    static constexpr int MaxCount = 10;

    explicit TRecentList(QString keyPath) : FKeyPath(std::move(keyPath)) {}

    QStringList Items() const;
    // Puts the entry first; one already listed moves to the front.
    void Add(const QString& entry);
    void Remove(const QString& entry);
    void Clear();

private:
    void Store(const QStringList& items);

    QString FKeyPath;
};
