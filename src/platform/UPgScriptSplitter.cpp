/*
 * Cuts a PostgreSQL script into statements at top-level semicolons, and rewrites named
 * :placeholders into numbered $n parameters using the same scan. One TScanner pass walks the text,
 * skipping comments, quoted strings and identifiers, E'' strings and dollar-quoted bodies, so
 * semicolons and colons inside them are ignored. A semicolon inside brackets, or inside the BEGIN
 * ... END body of CREATE FUNCTION or PROCEDURE, does not end a statement. Each statement keeps its
 * text, the line of its first token and its first word, which IsQuery uses.
 */
#include "UPgScriptSplitter.h"

#include <QStringList>

namespace {

bool IsIdentStart(QChar c) {
    // Any code unit from 0x80 up counts, so any non-ASCII character, surrogate halves included,
    // can start a name.
    return c.isLetter() || c == u'_' || c.unicode() >= 0x80;
}
bool IsIdentPart(QChar c) {
    return IsIdentStart(c) || c.isDigit() || c == u'$';
}

// Walks one script; Pos always stands on the next unread character.
class TScanner {
public:
    struct TPlaceholder {
        qsizetype Pos;
        qsizetype Length;
        QString Name;
    };
    std::vector<TPlaceholder> Placeholders;

    explicit TScanner(const QString& text) : S(text) {}

    std::vector<TPgStatementText> Split() {
        std::vector<TPgStatementText> statements;
        while (Pos < S.size()) {
            QChar c = S[Pos];
            if (c == u';' && AtomicDepth == 0 && ParenDepth == 0) {
                Finish(statements);
                ++Pos;
                continue;
            }
            if (c.isSpace()) {
                ++Pos;
                continue;
            }
            if (c == u'-' && Peek(1) == u'-') {
                SkipLineComment();
                continue;
            }
            if (c == u'/' && Peek(1) == u'*') {
                SkipBlockComment();
                continue;
            }
            // Comments and blanks never start a statement; anything else does, so text of only
            // comments gives no statement.
            MarkToken();
            if (c == u'\'')
                SkipQuoted(u'\'', false);
            else if (c == u'"')
                SkipQuoted(u'"', false);
            else if (c == u'$')
                SkipDollar();
            else if (IsIdentStart(c))
                ReadWord();
            else if (c.isDigit())
                while (Pos < S.size() && (S[Pos].isLetterOrNumber() || S[Pos] == u'_'))
                    ++Pos;
            else
                ReadSymbol(c);
        }
        Finish(statements);
        return statements;
    }

private:
    QChar Peek(qsizetype ahead) const { return Pos + ahead < S.size() ? S[Pos + ahead] : QChar(); }

    // The first significant character marks a statement; comments before it
    // (planner hints among them) stay with its text.
    void MarkToken() {
        if (Start < 0) {
            Start = StatementStart;
            FirstToken = Pos;
            // Keyword stays empty when the statement opens with a quoted text or another symbol;
            // ReadWord fills it for a word.
            Keyword = S[Pos] == u'(' ? QStringLiteral("(") : QString();
        }
    }

    // Semicolons inside brackets (rule actions) do not end the statement.
    // A colon before a name is a named placeholder; "::" is a cast.
    void ReadSymbol(QChar c) {
        if (c == u'(')
            ++ParenDepth;
        else if (c == u')' && ParenDepth > 0)
            --ParenDepth;
        ++Pos;
        // For x::int the second colon is taken here, so the type name is not read as a
        // placeholder.
        if (c == u':' && Peek(0) == u':') {
            ++Pos;
        } else if (c == u':' && Pos < S.size() && IsIdentStart(S[Pos])) {
            qsizetype begin = Pos;
            while (Pos < S.size() && IsIdentPart(S[Pos]) && S[Pos] != u'$')
                ++Pos;
            // Pos and Length cover the colon too: ":id" at 10 gives {10, 3, "id"}.
            Placeholders.push_back({begin - 1, Pos - begin + 1, S.mid(begin, Pos - begin)});
        }
    }

    int LineAt(qsizetype pos) {
        // Counts newlines from where the last call stopped, so positions must never go back;
        // statements come in order, so they do not.
        for (; LinePos < pos; ++LinePos)
            if (S[LinePos] == u'\n')
                ++Line;
        return Line;
    }

    void Finish(std::vector<TPgStatementText>& statements) {
        if (Start >= 0) {
            // Leading blanks go; comments before the first word stay with the statement.
            qsizetype from = Start;
            while (from < Pos && S[from].isSpace())
                ++from;
            TPgStatementText statement;
            // The text stops before the semicolon; Line is that of the first token, not of a
            // leading comment.
            statement.Text = S.mid(from, Pos - from).trimmed();
            statement.Line = LineAt(FirstToken);
            statement.Keyword = Keyword;
            statements.push_back(std::move(statement));
        }
        Start = -1;
        // The next statement's text may begin just past the semicolon, taking in the comments
        // before its first token.
        StatementStart = Pos + 1;
        Keyword.clear();
        Words.clear();
        AtomicDepth = 0;
        ParenDepth = 0;
    }

    void SkipLineComment() {
        while (Pos < S.size() && S[Pos] != u'\n')
            ++Pos;
    }

    void SkipBlockComment() {
        int depth = 0;
        while (Pos < S.size()) {
            if (S[Pos] == u'/' && Peek(1) == u'*') {
                ++depth;
                Pos += 2;
            } else if (S[Pos] == u'*' && Peek(1) == u'/') {
                Pos += 2;
                if (--depth == 0)
                    return;
            } else {
                ++Pos;
            }
        }
    }

    // A quoted text ends at a lone closing quote; a doubled quote stays inside.
    // With backslash escapes on, a backslash takes the next character with it.
    void SkipQuoted(QChar quote, bool backslashEscapes) {
        ++Pos;
        while (Pos < S.size()) {
            QChar c = S[Pos];
            if (backslashEscapes && c == u'\\') {
                Pos += 2;
            } else if (c == quote) {
                if (Peek(1) != quote) {
                    ++Pos;
                    return;
                }
                Pos += 2;
            } else {
                ++Pos;
            }
        }
        // An unclosed quote runs to the end; a backslash as the last character moves Pos past the
        // end, and this brings it back.
        Pos = S.size();
    }

    // $tag$ ... $tag$, or $$ ... $$; "$1" and a lone "$" are plain characters.
    void SkipDollar() {
        qsizetype end = Pos + 1;
        if (end < S.size() && IsIdentStart(S[end]))
            while (end < S.size() && IsIdentPart(S[end]) && S[end] != u'$')
                ++end;
        // For "$1" the character after $ is neither a name nor $, so $ and the digits are passed
        // over as a parameter.
        if (end >= S.size() || S[end] != u'$') {
            ++Pos;
            while (Pos < S.size() && S[Pos].isDigit())
                ++Pos;
            return;
        }
        QStringView tag = QStringView(S).mid(Pos, end - Pos + 1);
        // The body is never scanned, so semicolons, quotes and BEGIN inside a $$ body are ignored;
        // an unclosed tag takes the rest.
        qsizetype close = S.indexOf(tag, end + 1);
        Pos = close < 0 ? S.size() : close + tag.size();
    }

    void ReadWord() {
        qsizetype begin = Pos;
        while (Pos < S.size() && IsIdentPart(S[Pos]))
            ++Pos;
        QString word = S.mid(begin, Pos - begin).toUpper();
        // The word E right before a quote makes an escaped string, where a backslash takes the
        // next character.
        if (Pos < S.size() && S[Pos] == u'\'' && word == u"E") {
            SkipQuoted(u'\'', true);
            return;
        }
        if (begin == FirstToken)
            Keyword = word;
        TrackAtomicBody(word);
    }

    // In CREATE [OR REPLACE] FUNCTION|PROCEDURE, semicolons between BEGIN (ATOMIC)
    // and its END, and CASE ... END inside, do not end the statement.
    void TrackAtomicBody(const QString& word) {
        // Only the first four words decide whether this is a routine; Words is cleared with each
        // statement.
        if (Words.size() < 4)
            Words << word;
        bool routine =
            Words.size() >= 2 && Words[0] == u"CREATE" &&
            (IsRoutineWord(Words[1]) || (Words.size() >= 4 && Words[1] == u"OR" &&
                                         Words[2] == u"REPLACE" && IsRoutineWord(Words[3])));
        if (!routine)
            return;
        // CREATE FUNCTION f() ... BEGIN ATOMIC SELECT CASE WHEN x THEN 1 END; END; goes 1, 2, 1,
        // 0, so only the last semicolon ends it.
        if (word == u"BEGIN" || word == u"CASE")
            ++AtomicDepth;
        else if (word == u"END" && AtomicDepth > 0)
            --AtomicDepth;
    }

    static bool IsRoutineWord(const QString& word) {
        return word == u"FUNCTION" || word == u"PROCEDURE";
    }

    // The caller's text, which must outlive the scanner; placeholder positions index into it.
    const QString& S;
    qsizetype Pos = 0;
    qsizetype Start = -1;
    qsizetype StatementStart = 0;
    qsizetype FirstToken = 0;
    qsizetype LinePos = 0;
    int Line = 1;
    QString Keyword;
    QStringList Words;
    int AtomicDepth = 0;
    int ParenDepth = 0;
};

} // namespace

bool TPgStatementText::IsQuery() const {
    return Keyword == u"SELECT" || Keyword == u"VALUES" || Keyword == u"TABLE" ||
           Keyword == u"WITH" || Keyword == u"(";
}

std::vector<TPgStatementText> SplitPgScript(const QString& script) {
    return TScanner(script).Split();
}

TPgPositionalSql PgPositionalParams(const QString& sql) {
    TScanner scanner(sql);
    // Split runs only for the placeholders it records; its statements are dropped.
    scanner.Split();
    TPgPositionalSql out;
    qsizetype copied = 0;
    for (const auto& placeholder : scanner.Placeholders) {
        // Repeated names share a number: :x, :y, :x become $1, $2, $1 with Names x, y.
        qsizetype number = out.Names.indexOf(placeholder.Name) + 1;
        if (number == 0) {
            out.Names << placeholder.Name;
            number = out.Names.size();
        }
        out.Sql += QStringView(sql).mid(copied, placeholder.Pos - copied);
        out.Sql += u'$' + QString::number(number);
        copied = placeholder.Pos + placeholder.Length;
    }
    out.Sql += QStringView(sql).mid(copied);
    return out;
}
