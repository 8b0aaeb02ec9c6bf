#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The lines of one INI file. Lines that are not touched by a change are kept as
// they were, so comments, blank lines and the order of sections and keys survive
// a rewrite. Section and key names compare without regard to case; the first of
// several sections or keys of the same name is the one that counts.
class TIniDocument {
public:
    static TIniDocument Parse(const QString& text);
    // Every line ends with CR LF.
    QString ToText() const;

    // The value as stored after '=', trimmed; nullopt when the key is absent.
    std::optional<QString> Value(const QString& section, const QString& key) const;
    // Replaces the key's first occurrence or adds it at the end of its section;
    // a missing section is added at the end. Raises when a name or the value
    // would not read back (line breaks, '=' in a key, ']' in a section name).
    void SetValue(const QString& section, const QString& key, const QString& value);
    QStringList Sections() const;
    QStringList Keys(const QString& section) const;
    bool HasSection(const QString& section) const;
    // Both answer whether anything changed.
    bool EraseSection(const QString& section);
    bool DeleteKey(const QString& section, const QString& key);

private:
    enum class TLineKind { Other, Section, Pair };
    struct TLine {
        TLineKind Kind = TLineKind::Other;
        QString Text;  // the line as written
        QString Name;  // section or key name, trimmed
        QString Value; // trimmed text after '=' for a pair
    };

    static TLine ParseLine(const QString& text, bool inSection);
    int FindSection(const QString& section) const;
    int SectionEnd(int header) const;
    int FindKey(int header, const QString& key) const;

    std::vector<TLine> FLines;
};
