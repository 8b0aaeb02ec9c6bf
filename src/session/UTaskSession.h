#pragma once

#include <QString>
#include <memory>

class TRecentList;
struct TSessionFileSetting;

// A job that can be saved to a file and loaded again, listed in its kind's recent list.
class TTaskSession {
public:
    TTaskSession();
    virtual ~TTaskSession();
    TTaskSession(const TTaskSession&) = delete;
    TTaskSession& operator=(const TTaskSession&) = delete;

    // Keeps the file name, copies an existing file to "<file>.bak" first and lists the
    // file first in the recent list; the derived class then writes the file.
    virtual void SaveToFile(const QString& fileName);
    // Keeps the file name and lists it first in the recent list.
    virtual void LoadFromFile(const QString& fileName);
    virtual bool SameAs(const TTaskSession& other) const = 0;
    // Writes the session's keys only: no backup, no recent list.
    virtual void WriteToFile(const QString& fileName) = 0;
    virtual bool IsBlank() const = 0;
    // A new session of the same kind, never saved.
    virtual std::unique_ptr<TTaskSession> NewBlank() const = 0;
    virtual QString GetDescription() const = 0;

    void ApplySetting(const TSessionFileSetting& setting);
    // True for a session never saved, else whether it differs from its file.
    bool IsModified() const;
    // The file name, or the description of a session never saved.
    QString GetDisplayName() const;

    const QString& FileName() const { return FFileName; }
    const QString& FileFilter() const { return FFileFilter; }
    const QString& DefaultExt() const { return FDefaultExt; }
    const QString& SectionName() const { return FSectionName; }
    // Null until a setting names the list.
    TRecentList* RecentList() const { return FRecentList.get(); }

private:
    void AddToRecentList(const QString& fileName);

    std::unique_ptr<TRecentList> FRecentList;
    QString FFileFilter;
    QString FDefaultExt;
    QString FSectionName;
    QString FFileName;
};
