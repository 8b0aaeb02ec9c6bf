// The window tests share one Qt application, made as a window run makes it.
#include "ui/main/UWindowRun.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without parameters, as a window run starts.
    int qtArgc = 1;
    TRowferryApplication application(qtArgc, argv);
    RegisterWindowRun();
    return RUN_ALL_TESTS();
}
