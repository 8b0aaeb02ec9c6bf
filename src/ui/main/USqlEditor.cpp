/*
 * Sets up a QScintilla editor for SQL. One monospace font is used for the text, the lexer styles
 * and the margin, with a line-number margin, brace matching, auto-indent and an optional read-only
 * mode.
 */
#include "ui/main/USqlEditor.h"

#include "ui/main/UQsci.h"
#include <QFont>
#include <QFontMetrics>

void SetupSqlEditor(QsciScintilla& editor, bool readOnly) {
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    auto* lexer = new QsciLexerSQL(&editor);
    lexer->setDefaultFont(font);
    lexer->setFont(font, -1);
    editor.setUtf8(true);
    editor.setFont(font);
    editor.setLexer(lexer);
    editor.setMarginsFont(font);
    editor.setMarginType(0, QsciScintilla::NumberMargin);
    // The margin is wide enough for five digits in this font.
    editor.setMarginWidth(0, QFontMetrics(font).horizontalAdvance(QStringLiteral("00000")));
    editor.setBraceMatching(QsciScintilla::SloppyBraceMatch);
    editor.setAutoIndent(true);
    editor.setTabWidth(4);
    // The horizontal scroll width starts at 1 and grows with the longest line shown.
    editor.setScrollWidth(1);
    editor.setScrollWidthTracking(true);
    editor.setReadOnly(readOnly);
}
