/*
 * Converts session values to and from the one-line text an INI value holds. Line breaks become
 * "{<br>}", lists are joined with "|", and column positions switch between the 1-based numbers in
 * the file and the 0-based ones in memory. Reads can fall back across several keys.
 */
#include "session/USessionText.h"

#include "app/UException.h"
#include "platform/UIniFile.h"

namespace {
const QString LineBreakMark = QStringLiteral("{<br>}");
const QString ListSeparator = QStringLiteral("|");
} // namespace

QString EscapeLineBreaks(const QString& text) {
    QString result = text;
    // CR LF is replaced first so it becomes one mark, not two; the lone CR and LF passes then
    // catch the rest.
    result.replace(QStringLiteral("\r\n"), LineBreakMark);
    result.replace(QLatin1Char('\r'), LineBreakMark);
    result.replace(QLatin1Char('\n'), LineBreakMark);
    return result;
}

QString UnescapeLineBreaks(const QString& text) {
    QString result = text;
    // Lone CR or LF marks read back as CR LF, so a round trip turns every line end into CR LF.
    return result.replace(LineBreakMark, QStringLiteral("\r\n"));
}

QString JoinList(const QStringList& entries) {
    return entries.join(ListSeparator);
}

QStringList SplitList(const QString& value) {
    if (value.isEmpty())
        return {};
    // Without this check, splitting an empty value would give one empty entry.
    return value.split(ListSeparator);
}

QStringList ReadColumnPositions(const QString& value) {
    QStringList positions;
    for (const QString& entry : SplitList(value)) {
        bool ok = false;
        const int position = entry.trimmed().toInt(&ok);
        if (!ok || position < 1)
            throw TException(QStringLiteral("Session key \"Columns\": \"") + entry +
                             QStringLiteral("\" is not a column position (1, 2, ...)."));
        // For example, "1|3" reads as "0" and "2", while "0" or "x" raises.
        positions << QString::number(position - 1);
    }
    return positions;
}

QString WriteColumnPositions(const QStringList& positions) {
    QStringList entries;
    for (const QString& position : positions)
        entries << QString::number(position.toInt() + 1);
    return JoinList(entries);
}

QString ReadWithFallback(const TIniFile& ini, const QString& section, const QString& key,
                         const QString& fallbackKey) {
    return ReadFirstOf(ini, section, {key, fallbackKey});
}

QString ReadFirstOf(const TIniFile& ini, const QString& section, const QStringList& keys) {
    // An empty value counts as absent, so a key that is present but blank falls through to the
    // next key.
    for (const QString& key : keys)
        if (QString value = ini.ReadString(section, key, {}); !value.isEmpty())
            return value;
    return {};
}
