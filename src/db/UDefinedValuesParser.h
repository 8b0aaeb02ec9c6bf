#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The substitution variables of an SQL window script: a line holding "DEFINE"
// followed by name=value pairs defines them, "&&name" uses them. Macros are the
// "&name" marks left in the text once the variables are in; the window asks their
// values.
class TDefinedValuesParser {
public:
    // The script's lines; not owned, read by Collect.
    void SetLines(const QStringList* lines) { FLines = lines; }
    // Every name=value pair after "DEFINE" on any line; a value with blanks is
    // written in double quotes, a pair of double quotes standing for one.
    void Collect();
    const QMap<QString, QString>& Definitions() const { return FDefinitions; }
    // "&&name" of each defined name replaced by its value; other text unchanged.
    QString Replace(const QString& text) const;

    // The text without the lines that begin with DEFINE (blank lines in their
    // place, so line numbers stay), which the server would refuse.
    static QString WithoutDefineLines(const QString& text);
    // Names of the "&name" macros outside quoted texts and comments, each once, in
    // order; "&&", "&" after a name or value, and "&" before a blank are operators.
    static QStringList MacroNames(const QString& text);
    // Every macro mark of the given names replaced by its value.
    static QString ReplaceMacros(const QString& text, const QMap<QString, QString>& values);

private:
    const QStringList* FLines = nullptr;
    QMap<QString, QString> FDefinitions;
};
