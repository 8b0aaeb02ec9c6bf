/*
 * Makes and answers the single application object.
 */
#include "app/URowferry.h"

#include "app/UClassInit.h"

TRowferry& TRowferry::GetInstance() {
    // On the first call, the core classes are registered before the object and its shared objects
    // are made.
    if (!Instance) {
        RegisterCoreClasses();
        auto* app = new TRowferry;
        app->CreateObjects();
    }
    // Raises when the instance held is not a TRowferry.
    auto* app = dynamic_cast<TRowferry*>(Instance);
    if (!app)
        throw TException(QStringLiteral("TRowferry not create."));
    return *app;
}
