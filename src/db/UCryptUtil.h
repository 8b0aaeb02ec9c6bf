#pragma once

#include <QString>

// Scrambling of stored passwords: single DES in ECB mode under a key made from
// the pass phrase setting, written as hexadecimal text.

// DES over the low byte of each character of text, padded with U+0000 to whole
// blocks of 8; answers two lower-case hexadecimal digits per byte. The key is
// the low byte of each of the first 8 characters of keyText (padded with U+0000).
// Raises "Error: the last char is NULL char." for text that ends in U+0000.
QString DesEncryptText(const QString& text, const QString& keyText);
// The reverse: hexadecimal digits of either case, read in pairs (a last single
// digit and a last incomplete block are ignored); each byte becomes a character
// U+0000..U+00FF and trailing U+0000 are removed. Raises "Error: not a Hex String".
QString DesDecryptText(const QString& hexText, const QString& keyText);

// The key text of a pass phrase: the MD5 digest of the first n bytes of its UTF-16LE
// form, n being its length in characters, as 32 upper-case hexadecimal digits.
QString CryptKeyText(const QString& passPhrase);

// A password scrambled under the configured pass phrase. The password is taken
// as UTF-8 so that every character survives.
QString EncryptText(const QString& plainText);
// Reads text written by EncryptText; bytes that are not UTF-8 are taken one per
// character.
QString DecryptText(const QString& hexText);

// A stored password as plain text: unscrambled when marked scrambled and not empty.
QString StoredPasswordToPlain(const QString& stored, bool encrypted);
// The stored form of a password: scrambled, or empty text for an empty password.
QString PlainPasswordToStored(const QString& plain);
