/*
 * Reads the row count libpq reports for a command, or -1 when it gives none or no number.
 */
#include "UPgResult.h"

qint64 TPgResult::RowsAffected() const {
    if (!FResult)
        return -1;
    const char* text = PQcmdTuples(FResult.get());
    if (!text || !*text)
        return -1;
    bool ok = false;
    qint64 rows = QByteArrayView(text).toLongLong(&ok);
    return ok ? rows : -1;
}
