#pragma once

class QsciScintilla;

// SQL colouring in a fixed-width font ("Courier New" or the nearest the system
// has), line numbers, UTF-8; read-only editors keep their caret for selecting.
void SetupSqlEditor(QsciScintilla& editor, bool readOnly = false);
