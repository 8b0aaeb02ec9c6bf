#include "app/UFerrybase.h"

#include "session/UConvertSessionObjectFactory.h"

void TFerrybase::RunWindow() {
    if (!WindowRunner)
        throw TException(QStringLiteral("This program was built without its window."));
    WindowRunner();
}

std::unique_ptr<TConvertSessionObjectFactory> TFerrybase::CreateSessionObjectFactory() {
    // The copier family's session object factory joins here with the session kinds.
    return nullptr;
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
