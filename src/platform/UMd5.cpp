/*
 * Computes the MD5 digest of a byte sequence. Md5Digest pads the message to a whole number of
 * 64-byte blocks and runs ProcessBlock on each, which mixes the block into four 32-bit state words
 * using a sine table built once and fixed rotation amounts. The four final words, each written low
 * byte first, form the 16-byte result.
 */
#include "platform/UMd5.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

using TWords = std::array<uint32_t, 4>;

// T[i] = the integer part of 4294967296 * abs(sin(i)), i in radians, 1 <= i <= 64.
const std::array<uint32_t, 64>& SineTable() {
    // The lambda runs on the first call only; later calls return the same table.
    static const std::array<uint32_t, 64> table = [] {
        std::array<uint32_t, 64> t{};
        for (int i = 0; i < 64; ++i)
            t[size_t(i)] = uint32_t(std::floor(std::fabs(std::sin(double(i + 1))) * 4294967296.0));
        return t;
    }();
    return table;
}

constexpr int Shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

uint32_t RotateLeft(uint32_t x, int n) {
    // n is always a Shifts entry from 4 to 23, so neither shift reaches 32 bits.
    return (x << n) | (x >> (32 - n));
}

void ProcessBlock(TWords& state, const unsigned char* block) {
    uint32_t x[16];
    // Each 4-byte group is read low byte first, whatever the host's byte order.
    for (int i = 0; i < 16; ++i)
        x[i] = uint32_t(block[4 * i]) | uint32_t(block[4 * i + 1]) << 8 |
               uint32_t(block[4 * i + 2]) << 16 | uint32_t(block[4 * i + 3]) << 24;
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        uint32_t f;
        int k;
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            k = i;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            // For example, i = 17 takes word (85 + 1) % 16 = 6.
            k = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            k = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            k = (7 * i) % 16;
            break;
        }
        const uint32_t next =
            b + RotateLeft(a + f + x[k] + SineTable()[size_t(i)], Shifts[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

QByteArray Md5Digest(QByteArrayView message) {
    TWords state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    QByteArray padded(message.data(), message.size());
    // Taken before padding changes the size.
    const uint64_t bitLength = uint64_t(message.size()) * 8;
    padded.append(char(0x80));
    // A 3-byte message is 4 bytes after 0x80 and gets 52 zeros to reach 56, then 8 length bytes:
    // one block. A 56-byte message is already at 57, so it pads to 120 and ends as two blocks.
    while (padded.size() % 64 != 56)
        padded.append(char(0));
    for (int i = 0; i < 8; ++i)
        padded.append(char((bitLength >> (8 * i)) & 0xFF));
    for (qsizetype at = 0; at < padded.size(); at += 64)
        ProcessBlock(state, reinterpret_cast<const unsigned char*>(padded.constData() + at));
    QByteArray digest;
    for (uint32_t word : state)
        for (int i = 0; i < 4; ++i)
            digest.append(char((word >> (8 * i)) & 0xFF));
    return digest;
}
