// Saves a picture of every window state registered with ROWFERRY_SHOT:
//   rowferry_shots OUTDIR [NAME]   (only shots whose name contains NAME)
// The private cluster must be reachable through the ROWFERRY_TEST_* variables.
#include "support/UGuiTest.h"
#include "support/UShots.h"
#include "ui/main/UDialogService.h"
#include "ui/main/UWindowRun.h"

#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    // Fewer than two arguments prints the usage and exits with 2, kept apart from the 1 used for
    // failures.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR [NAME]\n", argv[0]);
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    // Qt sees only the program name, so OUTDIR and NAME are never read as Qt options. qtArgc stays
    // alive for all of main, as QApplication requires of its argc.
    int qtArgc = 1;
    TRowferryApplication application(qtArgc, argv);
    RegisterWindowRun();
    QDir().mkpath(outDir);

    int failed = 0, run = 0;
    // A setup failure (home, settings or databases) ends the run with 1. A failure inside one shot
    // is counted, and the next shot still runs.
    try {
        TTempHome home;
        TTempSettingsStore settings;
        TSampleDatabases databases(QStringLiteral("shop_source"), QStringLiteral("shop_target"));
        for (const TRegisteredShot& registered : RegisteredShots()) {
            if (!only.isEmpty() && !registered.Name.contains(only))
                continue;
            ++run;
            // Each shot gets a fresh scripted dialog service and context. Afterwards, windows are
            // deleted, factories logged off and the service removed, whether or not the shot
            // threw.
            auto service = std::make_unique<TScriptedDialogs>();
            SetDialogService(std::move(service));
            TShotContext shot(databases, outDir);
            try {
                registered.Function(shot);
                for (const QString& file : shot.Saved())
                    std::printf("%s\n", qPrintable(file));
            } catch (const std::exception& e) {
                ++failed;
                std::fprintf(stderr, "%s: %s\n", qPrintable(registered.Name), e.what());
            }
            CloseAllWindows();
            LogoffFactories();
            SetDialogService(nullptr);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // A NAME that matches no shot counts as an error, not as an empty success.
    if (run == 0) {
        std::fprintf(stderr, "no screenshot named like '%s'\n", qPrintable(only));
        return 1;
    }
    return failed == 0 ? 0 : 1;
}
