/*
 * Fixes both sides to the database type "Postgres", supplies the session object factory and
 * answers true to IsDBToDB.
 */
#include "app/UFerrybase.h"

#include "session/UFerrybaseSessionObjectFactory.h"

void TFerrybase::RunWindow() {
    // The window can run only when WindowRunner was set.
    if (!WindowRunner)
        throw TException(QStringLiteral("This program was built without its window."));
    WindowRunner();
}

std::unique_ptr<TConvertSessionObjectFactory> TFerrybase::CreateSessionObjectFactory() {
    return std::make_unique<TFerrybaseSessionObjectFactory>();
}

bool TFerrybase::IsDBToDB() const {
    return true;
}

void TFerrybase::InitSourceDBType() {
    SetSourceDBType(QStringLiteral("Postgres"));
}

void TFerrybase::InitTargetDBType() {
    SetTargetDBType(QStringLiteral("Postgres"));
}
