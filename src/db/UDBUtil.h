#pragma once

#include "db/UFieldType.h"

#include <QString>

// Field-kind classes the statement builder and the write executors branch on.
bool IsBinaryLobKind(TFieldType kind);
bool IsTextLobKind(TFieldType kind);
bool IsLobKind(TFieldType kind);
bool IsDateKind(TFieldType kind);
bool IsNumberKind(TFieldType kind);
// Kinds whose values are free text (character types, text large objects, unknown ones).
bool IsCharacterKind(TFieldType kind);

// Exactly "null" or "(null)".
bool IsNullWord(const QString& text);
// Empty text, "-", "--" or "N/A" in any letter case.
bool IsEmptyValue(const QString& text);
// A type text such as "varchar(30)".
bool IsSizedVarchar(const QString& typeText);

// The bind-parameter name of a field: "p_" + the name with punctuation turned into
// "_", cut so that the whole name, with its "_0" suffix, has at most 30 characters.
QString MakeParamName(const QString& fieldName);

// A name that differs from text: its first maxLength - suffixWidth characters, "_" and a
// counter of suffixWidth - 1 digits. The counter is 1, or one more than the number that
// follows "_" right after that head, so that repeated calls count up.
QString MakeUniqueName(const QString& text, int maxLength, int suffixWidth);
