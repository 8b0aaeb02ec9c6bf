#include "app/UStartup.h"

#include "app/UClassInit.h"
#include "app/UConfigSettings.h"

void InitModules() {
    RegisterCoreClasses();
    TConfigSettings::Load();
}
