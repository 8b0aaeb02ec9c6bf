#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A statement split once into its literal pieces and its value slots:
// piece 0, slot 0, piece 1, slot 1, ..., last piece. Each slot names the field whose
// text goes there (an upsert uses a field twice). Joining puts field texts between the
// pieces and never looks into them, so a value is never scanned for placeholders.
class TStatementTemplate {
public:
    // A marker character that occurs in none of the texts (the names written into a
    // template), so that a slot written with it cannot be mistaken for part of a name.
    static QChar FreeMarker(const QStringList& texts);
    // The text that stands for the field's slot in a template text to be parsed.
    static QString SlotText(QChar marker, int field);
    // Splits a template text whose slots are written by SlotText with the marker.
    static TStatementTemplate Parse(const QString& text, QChar marker);

    // Adds literal text after the last slot.
    void AppendText(const QString& text);

    // fieldTexts[i] goes into every slot of field i.
    QString Join(const QStringList& fieldTexts) const;

    const QStringList& Pieces() const { return FPieces; }
    const QList<int>& SlotFields() const { return FSlotFields; }
    bool IsEmpty() const { return FPieces.isEmpty(); }

private:
    QStringList FPieces;
    QList<int> FSlotFields;
};
