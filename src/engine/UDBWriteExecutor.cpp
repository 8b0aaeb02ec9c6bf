/*
 * Holds the checks shared by the database write roads: a missing connection or statement builder
 * raises, a lost connection or a lock timeout ends the work, and each statement runs inside a
 * savepoint.
 */
#include "engine/UDBWriteExecutor.h"

#include "app/UException.h"
#include "platform/UPgConnection.h"

TPgConnection& TDBWriteExecutor::Connection() const {
    if (!FConnection)
        throw TException(QStringLiteral("The write executor has no connection"));
    return *FConnection;
}

bool TDBWriteExecutor::ConnectionLost() const {
    // With no connection set this returns false, so a failure is then not taken as a lost
    // connection.
    return FConnection && !FConnection->IsConnected();
}

bool TDBWriteExecutor::IsLockTimeout(const TException& error) {
    return error.SqlState() == QLatin1String("55P03");
}

bool TDBWriteExecutor::EndsTheWork(const TException& error) const {
    return ConnectionLost() || IsLockTimeout(error);
}

TSqlCreator& TDBWriteExecutor::SqlCreator() const {
    if (!FSqlCreator)
        throw TException(QStringLiteral("The write executor has no statement builder"));
    return *FSqlCreator;
}

TPgResult TDBWriteExecutor::Execute(const std::function<TPgResult()>& statement) {
    return ExecuteStatement(Connection(), statement);
}

TPgResult ExecuteStatement(TPgConnection& connection, const std::function<TPgResult()>& statement) {
    return InSavepoint(connection, QStringLiteral("rowferry_write"), statement);
}

// Roads that do not override this refuse binary records by raising.
void TDBWriteExecutor::SetBinaryRow(int, const std::vector<std::optional<QByteArrayView>>&) {
    throw TException(QStringLiteral("This write road takes no binary values"));
}
