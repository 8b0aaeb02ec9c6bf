#include "platform/UPgBinaryCopyOut.h"

#include "app/UException.h"
#include "platform/UPgBinaryCopy.h"

#include <QtEndian>

// The server sends a message a row; the header comes before the first, the trailer
// (a field count of -1) in a message of its own at the end.
bool TPgBinaryCopyOut::Next() {
    FFields.clear();
    if (!FCopy.GetLine(FRow))
        return false;
    qsizetype at = 0;
    if (!FHeaderRead) {
        const QByteArrayView header = BinaryCopyHeader();
        // The header's extension area has a length of its own, after signature and flags.
        constexpr qsizetype ExtensionLengthAt = 15;
        if (FRow.size() < header.size() || !FRow.startsWith(header.first(11)))
            throw TException(QStringLiteral("The binary copy data does not start with its header"));
        at = header.size() + qFromBigEndian<qint32>(FRow.data() + ExtensionLengthAt);
        FHeaderRead = true;
        if (at >= FRow.size())
            return Next();
    }
    if (FRow.size() - at == 2 && qFromBigEndian<qint16>(FRow.data() + at) == -1) {
        QByteArrayView rest;
        if (FCopy.GetLine(rest))
            throw TException(QStringLiteral("The binary copy data goes on after its trailer"));
        return false;
    }
    ParseBinaryCopyRow(FRow, at, FFields);
    return true;
}
