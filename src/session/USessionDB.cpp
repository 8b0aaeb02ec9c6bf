#include "session/USessionDB.h"

#include "app/UDBConvertGlobalStore.h"
#include "app/UDBGlobalStore.h"
#include "app/UException.h"
#include "db/UDBHelper.h"
#include "db/UDBLogonOption.h"
#include "db/UDBObjectFactory.h"
#include "platform/UPgConnection.h"
#include "platform/UPgResult.h"

namespace {
QString SideName(TSessionSide side) {
    return side == TSessionSide::Source ? QStringLiteral("source") : QStringLiteral("target");
}
} // namespace

TDBObjectFactory* DBFactoryOf(TSessionSide side) {
    return side == TSessionSide::Source ? TDBGlobalStore::SourceDBObjectFactory
                                        : TDBGlobalStore::TargetDBObjectFactory;
}

TDBConvertObjectFactory* ConvertFactoryOf(TSessionSide side) {
    return side == TSessionSide::Source ? TDBConvertGlobalStore::SourceConvertObjectFactory
                                        : TDBConvertGlobalStore::TargetConvertObjectFactory;
}

TDBConvertObjectFactory& RequireConvertFactory(TSessionSide side) {
    TDBConvertObjectFactory* factory = ConvertFactoryOf(side);
    if (!factory)
        throw TException(QStringLiteral("There is no ") + SideName(side) +
                         QStringLiteral(" database to convert with."));
    return *factory;
}

TPgConnection* OpenConnectionOf(TSessionSide side) {
    TDBObjectFactory* factory = DBFactoryOf(side);
    TPgConnection* connection = factory ? factory->GetConnection() : nullptr;
    return connection && connection->IsConnected() ? connection : nullptr;
}

QString LogonNameOf(TSessionSide side) {
    TDBObjectFactory* factory = DBFactoryOf(side);
    TPgConnection* connection = factory ? factory->GetConnection() : nullptr;
    if (!connection)
        return {};
    const TPgConnectParams& params = connection->Params();
    return TDBLogonOption::LogonName(params.User, params.Host, params.Port, params.Database);
}

QString StartSchemaOf(TSessionSide side, bool preferCurrent) {
    TPgConnection* connection = OpenConnectionOf(side);
    if (!connection)
        return {};
    try {
        const TPgResult result = connection->Exec(QStringLiteral("select current_schema()"));
        return result.RowCount() > 0 ? result.Value(0, 0) : QString();
    } catch (const TException&) {
        return {};
    }
}

std::unique_ptr<TDBHelper> DBHelperOf(TSessionSide side) {
    TDBObjectFactory* factory = DBFactoryOf(side);
    return TDBObjectFactory::NewDBHelper(factory ? factory->GetDBTypeText()
                                                 : QStringLiteral("Postgres"));
}
