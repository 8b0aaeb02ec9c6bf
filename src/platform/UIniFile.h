#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class TIniDocument;

// A private-profile (INI) file. Every call sees the file as it is on disk and
// every write goes to disk at once; failures to read or write an existing file
// raise TException with the file system's message.
//
// Reading: section and key names ignore case; a value is trimmed and loses one
// pair of matching quotes (" or ') round the whole of it; an absent key gives
// the default, a key present with an empty value gives empty text; a missing
// file reads as empty. Writing: the first write creates the file; a rewrite keeps
// the order of sections, keys and other lines; lines end with CR LF. Files are
// UTF-8; one that starts with a UTF-16 byte-order mark is read and kept UTF-16,
// and a UTF-8 byte-order mark is kept.
class TIniFile {
public:
    explicit TIniFile(QString fileName);
    virtual ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const QString& FileName() const { return FFileName; }

    virtual QString ReadString(const QString& section, const QString& key,
                               const QString& defaultValue) const;
    // Decimal, or hexadecimal after "$" or "0x"; anything else gives the default.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // Read as an integer: any value other than 0 is true.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    // Written as "1" or "0".
    void WriteBool(const QString& section, const QString& key, bool value);

    QStringList ReadSections() const;
    // The key names of the section, in file order.
    QStringList ReadSection(const QString& section) const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

    // Between BeginUpdate and the matching EndUpdate writes stay in memory (reads
    // see them) and EndUpdate writes the file once; every write to disk costs a
    // flush, so many keys in a row go faster this way. Changes still pending when
    // the object dies are dropped.
    void BeginUpdate();
    void EndUpdate();

    // Integer text as ReadInteger accepts it; nullopt when it is not one.
    static std::optional<int> ParseInteger(const QString& text);

private:
    struct TCache;
    const TIniDocument& Document() const;
    void Save(const TIniDocument& doc);
    void WriteFile();

    QString FFileName;
    std::unique_ptr<TCache> FCache;
};
