#include "engine/UQuotedText.h"

QString UnquoteEnclosed(const QString& text, QChar quote) {
    if (text.size() < 2 || text.front() != quote || text.back() != quote)
        return text;
    QString inner;
    inner.reserve(text.size() - 2);
    const qsizetype last = text.size() - 1;
    for (qsizetype i = 1; i < last; ++i) {
        if (text[i] == quote) {
            // A lone quote closes the quoted part before the end: not enclosed.
            if (i + 1 >= last || text[i + 1] != quote)
                return text;
            ++i;
        }
        inner += text[i];
    }
    return inner;
}
