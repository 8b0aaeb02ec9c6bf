#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// One statement of a script: its text without the closing semicolon, the line
// (from 1) where it begins, and its first word in upper case ("(" when it opens
// with a parenthesis), comments skipped.
struct TPgStatementText {
    QString Text;
    int Line = 1;
    QString Keyword;

    // Whether the statement is a query (SELECT, VALUES, TABLE, WITH or a bracketed query).
    bool IsQuery() const;
};

// Splits a script at the semicolons that end statements, the way the server
// reads it: '...' with '' inside, E'...' with backslash escapes, "...",
// $tag$...$tag$, -- comments, nested /* */ comments, brackets (rule actions) and BEGIN ... END
// bodies of CREATE FUNCTION and CREATE PROCEDURE. Blank and comment-only pieces are left out.
std::vector<TPgStatementText> SplitPgScript(const QString& script);

// A statement with named placeholders (:name) turned into positional ones ($1,
// $2, ...), and the names in the order of their numbers; a name used twice gets
// one number. Quoted texts, comments and :: casts are left alone.
struct TPgPositionalSql {
    QString Sql;
    QStringList Names;
};
TPgPositionalSql PgPositionalParams(const QString& sql);
