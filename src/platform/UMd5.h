#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The MD5 message digest (RFC 1321): 16 bytes.
QByteArray Md5Digest(QByteArrayView message);
