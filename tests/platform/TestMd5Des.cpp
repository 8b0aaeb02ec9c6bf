/*
 * Checks the MD5 and DES routines against fixed known answers. MD5 is also checked against Qt's
 * QCryptographicHash for every message length from 0 to 200 bytes. Each DES case runs both ways:
 * the plain block is encrypted and the cipher block decrypted under the same key.
 */
#include "platform/UDes.h"
#include "platform/UMd5.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

TEST(Md5, RfcTestSuite) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
         "0",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [message, digest] : cases)
        EXPECT_EQ(Md5Digest(QByteArray(message)).toHex(), QByteArray(digest)) << message;
}

TEST(Md5, EveryLengthAroundThePaddingBoundaries) {
    // Qt's own MD5 serves as a second opinion over lengths the suite leaves out.
    QByteArray message;
    // Lengths up to 200 cross each point where padding needs another block. For example, a 55-byte
    // message pads into one 64-byte block, and a 56-byte one needs two.
    for (int length = 0; length <= 200; ++length) {
        EXPECT_EQ(Md5Digest(message), QCryptographicHash::hash(message, QCryptographicHash::Md5))
            << "length " << length;
        // The byte is appended after the comparison, so each pass hashes exactly `length` bytes,
        // starting with the empty message.
        message.append(char(length * 37 + 11));
    }
}

TEST(Des, KnownAnswers) {
    struct TCase {
        const char* Key;
        const char* Plain;
        const char* Cipher;
    };
    const TCase cases[] = {
        {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
        {"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
        {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"}, // "Now is t"
        // Variable plaintext, key 01..01.
        {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
        {"0101010101010101", "4000000000000000", "DD7F121CA5015619"},
        {"0101010101010101", "2000000000000000", "2E8653104F3834EA"},
        {"0101010101010101", "0000000000000000", "8CA64DE9C1B123A7"},
        // Variable key, plaintext 0.
        {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
        {"4001010101010101", "0000000000000000", "0EEC1487DD8C26D5"},
        // Parity bits do not count.
        {"0000000000000000", "0000000000000000", "8CA64DE9C1B123A7"},
    };
    for (const TCase& c : cases) {
        const TDes des(QByteArray::fromHex(c.Key));
        const QByteArray plain = QByteArray::fromHex(c.Plain);
        const QByteArray cipher = QByteArray::fromHex(c.Cipher);
        // toHex gives lowercase digits while the table is uppercase, hence the toUpper before
        // comparing.
        EXPECT_EQ(des.EncryptBlock(plain).toHex().toUpper(), QByteArray(c.Cipher))
            << c.Key << " " << c.Plain;
        EXPECT_EQ(des.DecryptBlock(cipher).toHex().toUpper(), QByteArray(c.Plain))
            << c.Key << " " << c.Cipher;
    }
}
