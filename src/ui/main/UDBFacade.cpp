/*
 * Answers the main window's connection questions by passing each call to the factory's connection,
 * logon or dictionary; Logoff reports success by checking the connection again afterwards.
 */
#include "ui/main/UDBFacade.h"

#include "db/UDBDictionary.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "platform/UPgConnection.h"

bool TDBFacade::IsConnected() const {
    return FFactory.GetConnection()->IsConnected();
}

bool TDBFacade::Logoff() {
    FFactory.GetLogon()->Disconnect();
    return !IsConnected();
}

QString TDBFacade::GetConnectionName() const {
    return FFactory.GetDictionary()->GetConnectionName();
}

QString TDBFacade::GetProviderName() const {
    return FFactory.GetDictionary()->GetProviderName();
}
