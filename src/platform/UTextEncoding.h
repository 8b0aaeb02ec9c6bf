#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// An encoding of the text files the program writes, found by the name a user
// writes ("utf-8", "UTF8", "latin1", "windows-1252", ...) or by one of the names
// the wizard offers: "UTF-8 + BOM", "Unicode" (UTF-16 little-endian with its
// mark), "Unicode Big Endian" and "ANSI" (the system's, UTF-8 here). The empty
// name is UTF-8 without a mark, which psql and every PostgreSQL tool read.
class TTextEncoding {
public:
    // nullopt when no converter knows the name.
    static std::optional<TTextEncoding> Find(const QString& name);

    // The converter's name of the encoding ("UTF-8", "latin1", ...).
    const QByteArray& Codec() const { return FCodec; }
    // The byte-order mark that starts a file; empty for most encodings.
    const QByteArray& Bom() const { return FBom; }
    // Raises when the text holds a character this encoding has no code for, so that
    // no value is written changed.
    QByteArray Encode(const QString& text) const;

private:
    TTextEncoding(QByteArray codec, QByteArray bom, bool unicode)
        : FCodec(std::move(codec)), FBom(std::move(bom)), FUnicode(unicode) {}

    QByteArray FCodec;
    QByteArray FBom;
    bool FUnicode = true;
};
