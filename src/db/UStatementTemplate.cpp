/*
 * Splits a template text into literal pieces and field slots, and fills the slots with field texts
 * later. A slot is written as marker, field number, marker. FreeMarker picks a marker that none of
 * the template's names contain, Parse cuts the text at the markers once, and Join places each
 * field's text in its slots without scanning any value.
 */
#include "db/UStatementTemplate.h"

#include "app/UException.h"

QChar TStatementTemplate::FreeMarker(const QStringList& texts) {
    // Private-use characters: no SQL keyword has them, and names rarely do.
    for (char16_t c = 0xE000; c <= 0xF8FF; ++c) {
        const QChar marker(c);
        bool used = false;
        for (const QString& text : texts)
            if (text.contains(marker)) {
                used = true;
                break;
            }
        if (!used)
            return marker;
    }
    throw TException(QStringLiteral("No marker character is free for a statement template"));
}

QString TStatementTemplate::SlotText(QChar marker, int field) {
    // Example: marker M and field 3 give M3M.
    return marker + QString::number(field) + marker;
}

TStatementTemplate TStatementTemplate::Parse(const QString& text, QChar marker) {
    TStatementTemplate result;
    qsizetype start = 0;
    for (;;) {
        const qsizetype open = text.indexOf(marker, start);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(marker, open + 1);
        bool isNumber = false;
        // The text between one marker and the next must be a non-negative integer; an unpaired
        // marker or any other text raises.
        const int field = close < 0 ? -1 : text.mid(open + 1, close - open - 1).toInt(&isNumber);
        if (!isNumber || field < 0)
            throw TException(QStringLiteral("Broken slot in statement template: ") + text);
        // Each slot closes the piece before it, and the rest after the last slot becomes the final
        // piece, so there is always one more piece than slots.
        result.FPieces << text.mid(start, open - start);
        result.FSlotFields << field;
        start = close + 1;
    }
    result.FPieces << text.mid(start);
    return result;
}

void TStatementTemplate::AppendText(const QString& text) {
    if (FPieces.isEmpty())
        FPieces << text;
    else
        FPieces.last() += text;
}

QString TStatementTemplate::Join(const QStringList& fieldTexts) const {
    // A template with no pieces joins to empty text.
    if (FPieces.isEmpty())
        return {};
    QString text = FPieces.first();
    for (qsizetype i = 0; i < FSlotFields.size(); ++i) {
        const int field = FSlotFields[i];
        // A slot that names a field beyond the given texts raises instead of leaving a gap in the
        // statement.
        if (field >= fieldTexts.size())
            throw TException(QStringLiteral("No text for field %1 of a statement").arg(field));
        text += fieldTexts[field];
        text += FPieces[i + 1];
    }
    return text;
}
