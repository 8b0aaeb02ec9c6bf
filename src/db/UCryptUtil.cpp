/*
 * Scrambles and unscrambles text with DES, block by block, under a key taken from the pass phrase,
 * and writes the result as hexadecimal. EncryptText and DecryptText wrap the DES pair: the
 * password travels as UTF-8 bytes, one per character, and the key is the MD5 hex that CryptKeyText
 * makes from the pass phrase. The stored-password pair leaves empty text as it is.
 */
#include "db/UCryptUtil.h"

#include "app/UConfigSettings.h"
#include "app/UException.h"
#include "platform/UDes.h"
#include "platform/UMd5.h"

#include <QStringDecoder>

namespace {

constexpr int BlockSize = 8;

// Keeps only bits 0..7 of each character, so a character above U+00FF loses its high byte.
// EncryptText and DecryptText pass only characters U+0000..U+00FF.
QByteArray LowBytes(const QString& text) {
    QByteArray bytes(text.size(), '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = char(text[i].unicode() & 0xFF);
    return bytes;
}

QString Latin1Text(const QByteArray& bytes) {
    return QString::fromLatin1(bytes);
}

TDes DesOf(const QString& keyText) {
    // Characters past the 8th are ignored, and a short key is padded with zero bytes, e.g. "abc"
    // gives a, b, c and five zeros. Of CryptKeyText's 32 hexadecimal digits, only the first 8
    // count.
    QByteArray key = LowBytes(keyText.left(BlockSize));
    key.append(BlockSize - key.size(), '\0');
    return TDes(key);
}

int HexDigit(QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

} // namespace

QString DesEncryptText(const QString& text, const QString& keyText) {
    // Trailing zero bytes are stripped on decryption, so such a character would not come back.
    if (!text.isEmpty() && text.back() == QChar(0))
        throw TException(QStringLiteral("Error: the last char is NULL char."));
    QByteArray plain = LowBytes(text);
    // E.g. 10 bytes are padded to 16, giving two blocks and 32 hexadecimal digits.
    if (plain.size() % BlockSize != 0)
        plain.append(BlockSize - plain.size() % BlockSize, '\0');
    const TDes des = DesOf(keyText);
    QByteArray cipher;
    for (qsizetype at = 0; at < plain.size(); at += BlockSize)
        cipher += des.EncryptBlock(QByteArrayView(plain).sliced(at, BlockSize));
    return Latin1Text(cipher.toHex());
}

QString DesDecryptText(const QString& hexText, const QString& keyText) {
    QByteArray cipher;
    // The condition at + 1 < size skips a last odd digit.
    for (qsizetype at = 0; at + 1 < hexText.size(); at += 2) {
        const int high = HexDigit(hexText[at]);
        const int low = HexDigit(hexText[at + 1]);
        if (high < 0 || low < 0)
            throw TException(QStringLiteral("Error: not a Hex String"));
        cipher.append(char(high * 16 + low));
    }
    const TDes des = DesOf(keyText);
    QByteArray plain;
    // A last block shorter than 8 bytes is ignored.
    for (qsizetype at = 0; at + BlockSize <= cipher.size(); at += BlockSize)
        plain += des.DecryptBlock(QByteArrayView(cipher).sliced(at, BlockSize));
    // Removes the padding, along with any zero bytes the text itself ended in.
    while (plain.endsWith('\0'))
        plain.chop(1);
    return Latin1Text(plain);
}

QString CryptKeyText(const QString& passPhrase) {
    QByteArray utf16le;
    // Each character goes in as its low byte, then its high byte. E.g. "abc" gives 61 00 62 00 63
    // 00, of which the first 3 bytes, 61 00 62, are hashed.
    for (const QChar c : passPhrase)
        utf16le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    // Only as many bytes as the phrase has characters.
    const QByteArray data = utf16le.left(passPhrase.size());
    return Latin1Text(Md5Digest(data).toHex().toUpper());
}

QString EncryptText(const QString& plainText) {
    // Each UTF-8 byte becomes one character, so LowBytes in DesEncryptText recovers the bytes
    // exactly; e.g. é becomes two characters.
    const QString bytesAsText = Latin1Text(plainText.toUtf8());
    return DesEncryptText(bytesAsText, CryptKeyText(TConfigSettings::PassPhrase()));
}

QString DecryptText(const QString& hexText) {
    const QByteArray bytes =
        LowBytes(DesDecryptText(hexText, CryptKeyText(TConfigSettings::PassPhrase())));
    // If the bytes are not valid UTF-8, each byte is taken as one Latin-1 character instead.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? Latin1Text(bytes) : text;
}

QString StoredPasswordToPlain(const QString& stored, bool encrypted) {
    // An empty stored value stays empty even when marked encrypted.
    return encrypted && !stored.isEmpty() ? DecryptText(stored) : stored;
}

QString PlainPasswordToStored(const QString& plain) {
    return plain.isEmpty() ? QString() : EncryptText(plain);
}
