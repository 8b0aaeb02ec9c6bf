#include "app/UConvertApp.h"

#include "app/UConvertGlobalStore.h"
#include "session/UConvertSessionObjectFactory.h"
#include "session/USessionManager.h"

TConvertApp::TConvertApp() {
    if (Instance)
        throw TAbort();
    Instance = this;
}

TConvertApp::~TConvertApp() {
    // The derived classes have freed their objects by now; DoneObjects is theirs.
    FSessionManager.reset();
    FSessionObjectFactory.reset();
    TConvertGlobalStore::SessionObjectFactory = nullptr;
    if (Instance == this)
        Instance = nullptr;
}

TConvertApp& TConvertApp::GetInstance() {
    auto* app = dynamic_cast<TConvertApp*>(Instance);
    if (!app)
        throw TException(QStringLiteral("TConvertApp not create."));
    return *app;
}

void TConvertApp::CreateObjects() {
    try {
        FSessionObjectFactory = CreateSessionObjectFactory();
        TConvertGlobalStore::SessionObjectFactory = FSessionObjectFactory.get();
        InitObjects();
        TConvertGlobalStore::IsDBToDB = IsDBToDB();
        // The batch file creator (given the source and target logon options) joins the
        // session manager here once its class exists.
        FSessionManager = std::make_unique<TSessionManager>();
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
        DestroyInstance();
        throw TAbort();
    }
}

void TConvertApp::FreeObjects() {
    FSessionManager.reset();
    FSessionObjectFactory.reset();
    TConvertGlobalStore::SessionObjectFactory = nullptr;
    DoneObjects();
}

void TConvertApp::DestroyInstance() {
    if (!Instance)
        return;
    // Free the shared objects while the final class's operations still apply.
    TConvertApp& app = GetInstance();
    app.FreeObjects();
    delete &app;
}

int TConvertApp::Run() {
    int status = 0;
    try {
        status = TApp::Run();
    } catch (...) {
        DestroyInstance();
        throw;
    }
    DestroyInstance();
    return status;
}

bool TConvertApp::IsDBToDB() const {
    return false;
}
