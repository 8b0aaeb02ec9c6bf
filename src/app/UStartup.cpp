/*
 * Prepares the process in order: ignores the file-size signal, registers classes, then loads the
 * settings.
 */
#include "app/UStartup.h"

#include "app/UClassInit.h"
#include "app/UConfigSettings.h"
#include "platform/UProcessSignals.h"

void InitModules() {
    IgnoreFileSizeSignal();
    RegisterCoreClasses();
    TConfigSettings::Load();
}
