/*
 * Checks the DES text helpers, the key derivation, and the password wrappers that take their key
 * from the configured pass phrase. DesEncryptText works on the low byte of each character and on
 * the first eight key bytes, and returns lowercase hex. DesDecryptText reverses it and accepts
 * either case. EncryptText and DecryptText combine these with CryptKeyText of
 * TConfigSettings::PassPhrase. Loading a config file therefore changes the key for every later
 * call until the defaults are reloaded.
 */
#include "app/UConfigSettings.h"
#include "app/UException.h"
#include "db/UCryptUtil.h"
#include "platform/UMd5.h"
#include "support/UMessageOf.h"
#include "support/UQtPrint.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString CharsOf(const QByteArray& hex) {
    // Latin-1 turns each decoded byte into one character with that code.
    return QString::fromLatin1(QByteArray::fromHex(hex));
}

} // namespace

TEST(CryptUtil, DesTextUsesTheLowByteOfEachCharacter) {
    // The standard's worked example, given as characters whose codes are the bytes.
    const QString key = CharsOf("133457799BBCDFF1");
    EXPECT_EQ(DesEncryptText(CharsOf("0123456789ABCDEF"), key), "85e813540f0ab405");
    EXPECT_EQ(DesDecryptText("85E813540F0AB405", key), CharsOf("0123456789ABCDEF"));
    // High bytes of characters and key characters past the eighth do not count.
    EXPECT_EQ(DesEncryptText(CharsOf("0123456789ABCDEF"), key + "ignored"), "85e813540f0ab405");
    EXPECT_EQ(DesEncryptText(QString(QChar(0x0101)), "k"),
              DesEncryptText(QString(QChar(0x01)), "k"));
}

TEST(CryptUtil, DesTextBlocksPaddingAndErrors) {
    const QString key = "0123456789ABCDEF0123456789ABCDEF";
    EXPECT_EQ(DesEncryptText("", key), "");
    // Text is processed in 8-byte blocks of 16 hex digits each: 8 characters fill one block, and 9
    // spill into a second, giving 32 digits.
    EXPECT_EQ(DesEncryptText("8 chars!", key).size(), 16);
    EXPECT_EQ(DesEncryptText("9 chars!!", key).size(), 32);
    const QString cipher = DesEncryptText("9 chars!!", key);
    EXPECT_EQ(DesDecryptText(cipher, key), "9 chars!!");
    EXPECT_EQ(DesDecryptText(cipher.toUpper(), key), "9 chars!!");
    EXPECT_EQ(DesDecryptText(cipher + "a", key), "9 chars!!");    // odd digit ignored
    EXPECT_EQ(DesDecryptText(cipher + "abcd", key), "9 chars!!"); // part block ignored
    // A trailing zero character in the key changes nothing, unlike a trailing zero in the text,
    // which raises.
    EXPECT_EQ(DesEncryptText("ab", "k"), DesEncryptText("ab", QString("k") + QChar(0)));
    EXPECT_EQ(MessageOf([] { DesEncryptText(QString("x") + QChar(0), "k"); }),
              "Error: the last char is NULL char.");
    EXPECT_EQ(MessageOf([] { DesDecryptText("0g", "k"); }), "Error: not a Hex String");
}

TEST(CryptUtil, KeyTextIsTheDigestOfAsManyBytesAsCharacters) {
    // "12345" as UTF-16LE starts 31 00 32 00 33: those five bytes are digested.
    const QString expected = QString::fromLatin1(Md5Digest(QByteArray("1\0"
                                                                      "2\0"
                                                                      "3",
                                                                      5))
                                                     .toHex()
                                                     .toUpper());
    EXPECT_EQ(CryptKeyText("12345"), expected);
    // 16 digest bytes give 32 hex digits.
    EXPECT_EQ(expected.size(), 32);
}

TEST(CryptUtil, PasswordsRoundTripWhateverTheirCharacters) {
    // An empty path loads the defaults, since the static settings may hold a pass phrase left by
    // another test.
    TConfigSettings::LoadFrom(QString()); // defaults
    for (const QString& password : {QString("secret"), QString("8charsss"), QString("pässwörd"),
                                    QString("€uro 日本"), QString("it's \"$HOME\" `x`")}) {
        const QString stored = EncryptText(password);
        EXPECT_NE(stored, password);
        EXPECT_EQ(DecryptText(stored), password);
        // Stored text in uppercase hex decrypts to the same password.
        EXPECT_EQ(DecryptText(stored.toUpper()), password);
    }
    // ASCII passwords are scrambled byte for byte, as the stored format always was.
    EXPECT_EQ(EncryptText("secret"), DesEncryptText("secret", CryptKeyText("50721")));
    // Text scrambled one byte per character still reads.
    EXPECT_EQ(DecryptText(DesEncryptText("p\u00e4ss", CryptKeyText("50721"))), "p\u00e4ss");
}

TEST(CryptUtil, PassPhraseComesFromConfigIni) {
    QTemporaryDir dir;
    QFile file(dir.filePath("config.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Security]\r\nPassPhrase=12345\r\n");
    file.close();
    TConfigSettings::LoadFrom(QString());
    const QString withDefault = EncryptText("secret");
    // Reloading from the file switches the key that EncryptText uses, with no further setup.
    TConfigSettings::LoadFrom(file.fileName());
    EXPECT_EQ(TConfigSettings::PassPhrase(), "12345");
    EXPECT_EQ(EncryptText("secret"), DesEncryptText("secret", CryptKeyText("12345")));
    EXPECT_NE(EncryptText("secret"), withDefault);
    EXPECT_EQ(DecryptText(EncryptText("secret")), "secret");
    // Defaults are restored so that this pass phrase does not reach later tests.
    TConfigSettings::LoadFrom(QString());
    EXPECT_EQ(TConfigSettings::PassPhrase(), QString(TConfigSettings::DefaultPassPhrase));
}
