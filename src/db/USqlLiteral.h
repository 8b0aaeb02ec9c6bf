#pragma once

#include <QString>

class TPgConnection;

// How a string literal is written.
enum class TLiteralStyle {
    // '…' with single quotes doubled: exact on a connection whose
    // standard_conforming_strings is on (see RequireStandardStrings).
    StandardStrings,
    // For SQL files, which may run anywhere: a text holding a backslash becomes E'…' with
    // backslashes doubled as well, which reads the same whatever the setting says.
    AnySetting,
};

// The string literal of a text.
QString SqlLiteral(const QString& text, TLiteralStyle style);
// The literal around a body whose single quotes are already doubled.
QString SqlLiteralOfBody(const QString& body, TLiteralStyle style);

// Raises unless the connection reads '…' literals as standard strings, so that no value
// written as a literal can be read with a different meaning.
void RequireStandardStrings(TPgConnection& connection);
