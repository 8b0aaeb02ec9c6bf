#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <cstdint>

// Single DES (FIPS 46-3) on 8-byte blocks. The key's parity bits are ignored.
class TDes {
public:
    // key: 8 bytes.
    explicit TDes(QByteArrayView key);

    // block: 8 bytes in, 8 bytes out.
    QByteArray EncryptBlock(QByteArrayView block) const;
    QByteArray DecryptBlock(QByteArrayView block) const;

private:
    uint64_t Crypt(uint64_t block, bool decrypt) const;

    std::array<uint64_t, 16> FSubkeys{}; // 48 bits each
};
