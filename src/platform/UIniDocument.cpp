/*
 * Parses INI text into a list of classified lines and edits that list in place: lookups find the
 * first matching section header, the section ends at the next header, and keys are searched
 * between the two. Edits replace, insert or erase whole lines, so untouched lines keep their text,
 * and CheckEntry refuses names and values that would parse back differently.
 */
#include "platform/UIniDocument.h"

#include "app/UException.h"

namespace {

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool HasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// Each rule keeps a written line reading back as the same pair: a line break would split it, ']'
// would end the section name early, '=' would move the split point, and a leading '[' or ';' would
// turn the key line into a header or a comment.
void CheckEntry(const QString& section, const QString& key, const QString& value) {
    QString problem;
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        problem = QStringLiteral("a line break cannot be stored");
    else if (section.contains(QLatin1Char(']')))
        problem = QStringLiteral("a section name cannot hold ']'");
    else if (key.contains(QLatin1Char('=')) || key.trimmed().startsWith(QLatin1Char('[')) ||
             key.trimmed().startsWith(QLatin1Char(';')))
        problem = QStringLiteral("a key name cannot hold '=' or start with '[' or ';'");
    if (!problem.isEmpty())
        throw TException(QStringLiteral("Cannot write key \"%1\" of section [%2]: %3")
                             .arg(key, section, problem));
}

} // namespace

TIniDocument::TLine TIniDocument::ParseLine(const QString& text, bool inSection) {
    TLine line;
    line.Text = text;
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1Char('['))) {
        const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
        line.Kind = TLineKind::Section;
        // Text after ']' is dropped, so "[ Main ] ;x" gives the name "Main"; with no ']' the rest
        // of the line becomes the name.
        line.Name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
        return line;
    }
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    // Pairs exist only after the first section header; earlier lines, lines starting with ';' and
    // lines without '=' are kept as Other.
    if (inSection && equals >= 0 && !trimmed.startsWith(QLatin1Char(';'))) {
        line.Kind = TLineKind::Pair;
        line.Name = trimmed.left(equals).trimmed();
        line.Value = trimmed.mid(equals + 1).trimmed();
    }
    return line;
}

TIniDocument TIniDocument::Parse(const QString& text) {
    TIniDocument doc;
    // Example: "a\r\nb\r\n" splits to "a\r", "b\r" and "", the empty last entry goes and the CRs
    // are chopped, leaving two lines; empty text gives no lines at all.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the final line end
    bool inSection = false;
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        doc.FLines.push_back(ParseLine(line, inSection));
        inSection = inSection || doc.FLines.back().Kind == TLineKind::Section;
    }
    return doc;
}

QString TIniDocument::ToText() const {
    QString text;
    for (const TLine& line : FLines) {
        text += line.Text;
        text += QLatin1String("\r\n");
    }
    return text;
}

int TIniDocument::FindSection(const QString& section) const {
    for (size_t i = 0; i < FLines.size(); ++i)
        if (FLines[i].Kind == TLineKind::Section && SameName(FLines[i].Name, section.trimmed()))
            return int(i);
    return -1;
}

int TIniDocument::SectionEnd(int header) const {
    size_t i = size_t(header) + 1;
    // The end is the next header or the end of the document, so a section's lines are the
    // half-open range after its header.
    while (i < FLines.size() && FLines[i].Kind != TLineKind::Section)
        ++i;
    return int(i);
}

int TIniDocument::FindKey(int header, const QString& key) const {
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (FLines[size_t(i)].Kind == TLineKind::Pair &&
            SameName(FLines[size_t(i)].Name, key.trimmed()))
            return i;
    return -1;
}

std::optional<QString> TIniDocument::Value(const QString& section, const QString& key) const {
    const int header = FindSection(section);
    const int at = header < 0 ? -1 : FindKey(header, key);
    if (at < 0)
        return std::nullopt;
    return FLines[size_t(at)].Value;
}

void TIniDocument::SetValue(const QString& section, const QString& key, const QString& value) {
    CheckEntry(section, key, value);
    int header = FindSection(section);
    if (header < 0) {
        TLine line;
        line.Kind = TLineKind::Section;
        line.Name = section.trimmed();
        line.Text = QLatin1Char('[') + section + QLatin1Char(']');
        FLines.push_back(line);
        header = int(FLines.size()) - 1;
    }
    TLine pair;
    pair.Kind = TLineKind::Pair;
    // The stored Value is trimmed as ParseLine would trim it, while Text keeps the value as given.
    pair.Value = value.trimmed();
    const int at = FindKey(header, key);
    if (at >= 0) {
        pair.Name = FLines[size_t(at)].Name; // keep the spelling already in the file
        pair.Text = pair.Name + QLatin1Char('=') + value;
        FLines[size_t(at)] = pair;
        return;
    }
    pair.Name = key.trimmed();
    pair.Text = key + QLatin1Char('=') + value;
    // A new key goes after the last pair of the section, before trailing blank or comment lines;
    // example: header 0, pairs at 1 and 2 and a blank at 3 give position 3. With no pairs it goes
    // right under the header.
    int insertAt = header + 1;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (FLines[size_t(i)].Kind == TLineKind::Pair)
            insertAt = i + 1;
    FLines.insert(FLines.begin() + insertAt, pair);
}

QStringList TIniDocument::Sections() const {
    QStringList names;
    for (const TLine& line : FLines)
        if (line.Kind == TLineKind::Section && !names.contains(line.Name, Qt::CaseInsensitive))
            names << line.Name;
    return names;
}

QStringList TIniDocument::Keys(const QString& section) const {
    QStringList names;
    const int header = FindSection(section);
    if (header < 0)
        return names;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const TLine& line = FLines[size_t(i)];
        if (line.Kind == TLineKind::Pair && !names.contains(line.Name, Qt::CaseInsensitive))
            names << line.Name;
    }
    return names;
}

bool TIniDocument::HasSection(const QString& section) const {
    return FindSection(section) >= 0;
}

bool TIniDocument::EraseSection(const QString& section) {
    bool changed = false;
    // Every section of that name is erased, not only the first, each with its lines up to the next
    // header.
    for (int header = FindSection(section); header >= 0; header = FindSection(section)) {
        FLines.erase(FLines.begin() + header, FLines.begin() + SectionEnd(header));
        changed = true;
    }
    return changed;
}

bool TIniDocument::DeleteKey(const QString& section, const QString& key) {
    const int header = FindSection(section);
    const int at = header < 0 ? -1 : FindKey(header, key);
    if (at < 0)
        return false;
    FLines.erase(FLines.begin() + at);
    return true;
}
