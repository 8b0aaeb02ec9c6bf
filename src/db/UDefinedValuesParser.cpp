/*
 * Handles a script's substitution variables and its macros. Collect scans each line given through
 * SetLines for "DEFINE" and the rest of that line. It joins blanks around "=", splits the text
 * into words and stores the name=value pairs, which Replace then puts in place of "&&name" marks.
 * The static helpers work on the text alone: WithoutDefineLines blanks DEFINE lines, and
 * MacroNames and ReplaceMacros both walk the text with ForEachMacro. ForEachMacro skips quoted
 * texts, comments and dollar-quoted bodies, so both helpers see the same marks. Collect must run
 * after SetLines for Replace to change anything.
 */
#include "db/UDefinedValuesParser.h"

#include <QRegularExpression>
#include <functional>

namespace {

const QRegularExpression& DefinePattern() {
    static const QRegularExpression pattern(QStringLiteral("DEFINE.*"));
    return pattern;
}

const QRegularExpression& VariablePattern() {
    // The whole run of word characters after "&&" is the name, so "&&identity" never matches a
    // definition of "id".
    static const QRegularExpression pattern(QStringLiteral("&&([\\d|\\w]+)"));
    return pattern;
}

// Blank-separated words; double quotes group words and are removed, "" is one quote.
QStringList Words(const QString& text) {
    // inWord is also set by a quote, so an empty pair of quotes still yields an empty word.
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"')) {
            // Only inside quotes does a doubled quote stand for one quote; outside, the pair opens
            // and closes an empty quoted group.
            if (quoted && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                word += c;
                ++i;
            } else {
                quoted = !quoted;
            }
            inWord = true;
        } else if (c.isSpace() && !quoted) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

QString JoinAroundEquals(QString text) {
    QString before;
    // Repeats until nothing changes, because one pass turns "a  =  b" only into "a = b"; the
    // second pass gives "a=b".
    while (before != text) {
        before = text;
        text.replace(QStringLiteral(" ="), QStringLiteral("="));
        text.replace(QStringLiteral("= "), QStringLiteral("="));
    }
    return text;
}

bool IsNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

bool IsNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Calls found(position, name) for each macro mark outside quotes and comments.
void ForEachMacro(const QString& text, const std::function<void(qsizetype, const QString&)>& found) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipTo = [&](const QString& end, qsizetype from) {
        const qsizetype at = text.indexOf(end, from);
        return at < 0 ? n : at + end.size();
    };
    while (i < n) {
        const QChar c = text[i];
        // A quoted text ends at its first unpaired closing quote, and doubled quotes stay inside
        // it. An E before a single quote counts only when it does not end a longer name.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Backslash escapes only in E'...' texts.
            const bool escapes = c == QLatin1Char('\'') && i > 0 &&
                                 (text[i - 1] == QLatin1Char('E') || text[i - 1] == QLatin1Char('e')) &&
                                 (i == 1 || !IsNameChar(text[i - 2]));
            qsizetype j = i + 1;
            while (j < n) {
                if (text[j] == c && j + 1 < n && text[j + 1] == c) {
                    j += 2;
                } else if (text[j] == c) {
                    break;
                } else {
                    j += escapes && text[j] == QLatin1Char('\\') ? 2 : 1;
                }
            }
            // Steps past the closing quote; an unclosed quote runs j to n, which ends the walk.
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) {
            // A "--" comment ends after its line break, or at the end of the text when there is
            // none.
            i = skipTo(QStringLiteral("\n"), i);
        } else if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            i = skipTo(QStringLiteral("*/"), i + 2);
        } else if (c == QLatin1Char('$')) {
            // \G anchors the match at i, so only a $tag$ or $$ starting right here counts. A tag
            // glued to a preceding name character does not count. The body then runs to the next
            // copy of the same tag.
            static const QRegularExpression tag(QStringLiteral("\\G\\$([A-Za-z_][A-Za-z_0-9]*)?\\$"));
            const auto match = tag.match(text, i);
            if (match.hasMatch() && (i == 0 || !IsNameChar(text[i - 1])))
                i = skipTo(match.captured(0), i + match.capturedLength());
            else
                ++i;
        } else if (c == QLatin1Char('&')) {
            // An "&" right after a name character, a closing bracket or another "&" is an
            // operator, so "a&b" yields no macro while "(&b" and " &b" do.
            const bool afterOperand = i > 0 && (IsNameChar(text[i - 1]) ||
                                                text[i - 1] == QLatin1Char(')') ||
                                                text[i - 1] == QLatin1Char(']') ||
                                                text[i - 1] == QLatin1Char('&'));
            // "&&" is skipped whole, which keeps the name in a "&&name" variable from reading as a
            // macro.
            if (i + 1 < n && text[i + 1] == QLatin1Char('&')) {
                i += 2;
            } else if (!afterOperand && i + 1 < n && IsNameStart(text[i + 1])) {
                qsizetype end = i + 1;
                while (end < n && IsNameChar(text[end]))
                    ++end;
                // Reports where the "&" stands and the name without it, e.g. (5, "dept") for
                // "&dept" at position 5.
                found(i, text.mid(i + 1, end - i - 1));
                i = end;
            } else {
                ++i;
            }
        } else {
            ++i;
        }
    }
}

} // namespace

// Definitions are rebuilt from scratch on each call; with no lines set they stay empty.
void TDefinedValuesParser::Collect() {
    FDefinitions.clear();
    if (!FLines)
        return;
    for (const QString& line : *FLines) {
        // "DEFINE" may stand anywhere in a line but only in upper case, and the match runs to the
        // line's end.
        auto matches = DefinePattern().globalMatch(line);
        while (matches.hasNext()) {
            // For DEFINE title = "Q1 report" id=5 the words are DEFINE, title=Q1 report and id=5;
            // index 0 holds the DEFINE word and is skipped.
            const QStringList words = Words(JoinAroundEquals(matches.next().captured(0)));
            for (qsizetype i = 1; i < words.size(); ++i) {
                const qsizetype equals = words[i].indexOf(QLatin1Char('='));
                // Words without "=", or starting with it, are ignored; a name defined twice keeps
                // its last value.
                if (equals > 0)
                    FDefinitions.insert(words[i].left(equals), words[i].mid(equals + 1));
            }
        }
    }
}

QString TDefinedValuesParser::Replace(const QString& text) const {
    if (FDefinitions.isEmpty())
        return text;
    QString result;
    qsizetype last = 0;
    auto matches = VariablePattern().globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        const auto found = FDefinitions.constFind(match.captured(1));
        // Undefined names stay in the text, since last is not moved past them: with id=5 defined,
        // "x=&&id, y=&&other" gives "x=5, y=&&other".
        if (found == FDefinitions.constEnd())
            continue;
        result += QStringView(text).mid(last, match.capturedStart() - last);
        result += *found;
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}

QString TDefinedValuesParser::WithoutDefineLines(const QString& text) {
    // Matches only lines whose first non-blank word is DEFINE in upper case; \b rejects "DEFINED".
    // The line break is not part of the match, so each such line remains as an empty one.
    static const QRegularExpression defineLine(QStringLiteral("^[ \\t]*DEFINE\\b[^\\r\\n]*"),
                                               QRegularExpression::MultilineOption);
    QString result = text;
    return result.replace(defineLine, QString());
}

QStringList TDefinedValuesParser::MacroNames(const QString& text) {
    QStringList names;
    // A name seen again is dropped, so the list keeps the order of first appearance.
    ForEachMacro(text, [&](qsizetype, const QString& name) {
        if (!names.contains(name))
            names << name;
    });
    return names;
}

QString TDefinedValuesParser::ReplaceMacros(const QString& text,
                                            const QMap<QString, QString>& values) {
    QString result;
    qsizetype last = 0;
    ForEachMacro(text, [&](qsizetype at, const QString& name) {
        const auto found = values.constFind(name);
        if (found == values.constEnd())
            return;
        result += QStringView(text).mid(last, at - last);
        result += *found;
        // Moves past the "&" and the name; marks without a value stay, e.g. with dept=10, "&dept
        // and &x" becomes "10 and &x".
        last = at + 1 + name.size();
    });
    result += QStringView(text).mid(last);
    return result;
}
