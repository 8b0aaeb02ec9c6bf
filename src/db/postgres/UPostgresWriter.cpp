#include "db/postgres/UPostgresWriter.h"

#include "db/USqlCreator.h"

void TPostgresWriter::SelectWriteMode() {
    SqlCreator().Prepare();
    const QString loadType = LoadType().toLower();
    if (SqlCreator().HasBinaryLob())
        SetWriteMode(QStringLiteral("one_by_one"));
    else if (loadType == QLatin1String("append") || loadType == QLatin1String("replace"))
        SetWriteMode(QStringLiteral("values_array"));
    else
        SetWriteMode(QStringLiteral("one_by_one"));
}
