/*
 * Entry point: any argument selects a command-line run on a QCoreApplication with errors printed
 * to stderr, while no arguments start the graphical application with its run window and wizards
 * registered; both paths end in RunApplication.
 */
#include "app/UCmdLineProcessor.h"
#include "app/URowferry.h"
#include "app/UStartup.h"
#include "ui/main/UWindowRun.h"
#include "ui/wizard/UWizardLauncher.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

int RunApplication() {
    try {
        InitModules();
        return TRowferry::GetInstance().Run();
    } catch (const TAbort&) {
    } catch (const std::exception& e) {
        TApp::ShowError(QString::fromUtf8(e.what()));
    }
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        // A command-line run needs no display.
        QCoreApplication app(argc, argv);
        const QStringList parameters = QCoreApplication::arguments().mid(1);
        if (parameters.contains(QStringLiteral("--help")) ||
            parameters.contains(QStringLiteral("-h"))) {
            std::fputs(CmdLineUsage().toUtf8().constData(), stdout);
            return 0;
        }
        if (parameters.contains(QStringLiteral("--version"))) {
            std::printf("rowferry %s\n", ROWFERRY_VERSION);
            return 0;
        }
        // The parameters are read before WipePasswordArguments is applied to argv.
        TApp::SetProcessParameters(parameters);
        WipePasswordArguments(argc, argv);
        TApp::SetErrorReporter([](const QString& message) {
            std::fprintf(stderr, "%s\n", message.toUtf8().constData());
        });
        return RunApplication();
    }
    TRowferryApplication app(argc, argv);
    RegisterWindowRun();
    RegisterConvertWizards();
    return RunApplication();
}
