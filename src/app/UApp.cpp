/*
 * This is the process-wide application root. When there are parameters it runs the command line;
 * otherwise it runs the window inside error logging. The window run adds a file appender for
 * error-level lines and starts a memory collector (TExceptionStat) that gathers errors until they
 * are cleared. Both are torn down when the window runner returns or throws. Errors are shown
 * through a registered reporter callback, which is moved onto the application's thread when called
 * from another thread.
 */
#include "app/UApp.h"

#include "app/UFileLogAppender.h"
#include "app/UMemoryLogAppender.h"
#include "platform/UAppPaths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QSysInfo>
#include <QThread>
#include <optional>

// Set by a derived constructor; this base class only reads it.
TApp* TApp::Instance = nullptr;
TApp::TWindowRunner TApp::WindowRunner;
std::unique_ptr<TMemoryLogAppender> TExceptionStat::Collector;

namespace {
// Function-local statics are built on first use, so they don't depend on the order in which
// globals of other files are initialized.
TApp::TErrorReporter& ErrorReporter() {
    static TApp::TErrorReporter reporter;
    return reporter;
}

std::optional<QStringList>& ProcessParameters() {
    static std::optional<QStringList> parameters;
    return parameters;
}
} // namespace

void TApp::SetProcessParameters(const QStringList& parameters) {
    ProcessParameters() = parameters;
}

TApp::TApp() {
    // Without a running QCoreApplication, the name and parameters stay empty and IsCommandLineMode
    // answers false.
    if (QCoreApplication::instance()) {
        FApplicationName = ApplicationNameOf(QCoreApplication::applicationFilePath());
        // Parameters saved by SetProcessParameters before the argument list was wiped win. Only
        // when none were saved is Qt's list used, minus the program name.
        FParameters = ProcessParameters().value_or(QCoreApplication::arguments().mid(1));
    }
}

TApp::~TApp() = default;

QString TApp::ApplicationNameOf(const QString& executablePath) {
    QString name = QFileInfo(executablePath).fileName();
    // Removes the first ".exe" found anywhere in the name, matching case exactly: "conv.exe.bak"
    // becomes "conv.bak".
    const qsizetype extension = name.indexOf(QStringLiteral(".exe"));
    if (extension >= 0)
        name.remove(extension, 4);
    return name;
}

bool TApp::IsCommandLineMode() const {
    return !FParameters.isEmpty();
}

TApp& TApp::GetInstance() {
    if (!Instance)
        throw TException(QStringLiteral("TApp not create."));
    return *Instance;
}

bool TApp::IsWindowMode() {
    return Instance && Instance->FWindowMode;
}

int TApp::Run() {
    TLog::GetLogger().Debug(QStringLiteral("Start ") + FApplicationName);
    // Only std::exception is caught here. It is logged at debug level and the run exits with
    // status 1.
    if (IsCommandLineMode()) {
        try {
            RunCommandLine();
        } catch (const std::exception& e) {
            FExitStatus = 1;
            TLog::GetLogger().Debug(QString::fromUtf8(e.what()));
        }
        return FExitStatus;
    }
    EnterWindowMode();
    StartLogging();
    try {
        RunWindow();
    } catch (...) {
        StopLogging();
        throw;
    }
    StopLogging();
    return 0;
}

bool TApp::RunCommandLine() {
    return false;
}

QString TApp::GetEnvironmentInfo() const {
    const QLocale locale = QLocale::system();
    return QSysInfo::prettyProductName() + QStringLiteral("\r\nSystem Language: ") +
           QLocale::languageToString(locale.language()) +
           QStringLiteral("\r\nSystem Decimal Separator: ") + locale.decimalPoint();
}

void TApp::HandleException(const QString& message) {
    TLog::GetLogger().Error(message);
    ReportError(message);
    // Clearing the collector keeps a later ReportCollected from showing this same error again.
    TExceptionStat::ClearCollected();
}

void TApp::ReportError(const QString& message) const {
    // A command-line run only logs, and nothing is shown.
    if (FWindowMode)
        ShowError(message);
}

void TApp::StartLogging() {
    // Only error-level lines reach exception.log in the application data folder.
    const QString fileName = AppDataFolder() + QStringLiteral("/exception.log");
    FErrorLog = std::make_unique<TFileLogAppender>(fileName, LOG_ERROR);
    TLog::GetLogger().AddAppender(FErrorLog.get());
    TExceptionStat::StartCollecting();
}

void TApp::StopLogging() {
    FErrorLog.reset();
    TExceptionStat::StopCollecting();
}

void TApp::SetWindowRunner(TWindowRunner runner) {
    WindowRunner = std::move(runner);
}

void TApp::SetErrorReporter(TErrorReporter reporter) {
    ErrorReporter() = std::move(reporter);
}

void TApp::ShowError(const QString& message) {
    if (!ErrorReporter())
        return;
    // A copy runs on a worker thread; messages are shown by the window thread.
    QCoreApplication* application = QCoreApplication::instance();
    // On a worker thread the call is queued to the application's thread. The reporter is looked up
    // again when the queued call runs, so one cleared in the meantime is skipped.
    if (application && QThread::currentThread() != application->thread()) {
        QMetaObject::invokeMethod(
            application,
            [message] {
                if (ErrorReporter())
                    ErrorReporter()(message);
            },
            Qt::QueuedConnection);
        return;
    }
    ErrorReporter()(message);
}

void TExceptionStat::StartCollecting() {
    // Each window run replaces any earlier collector with a fresh, empty one.
    Collector = std::make_unique<TMemoryLogAppender>(LOG_ERROR, 1024);
    TLog::GetLogger().AddAppender(Collector.get());
}

void TExceptionStat::StopCollecting() {
    Collector.reset();
}

bool TExceptionStat::HasCollectedErrors() {
    return Collector && !Collector->GetText().isEmpty();
}

QString TExceptionStat::CollectedText() {
    return Collector ? Collector->GetText() : QString();
}

void TExceptionStat::ClearCollected() {
    if (Collector)
        Collector->Clear();
}

void TExceptionStat::ReportCollected(const QString& message) {
    if (!HasCollectedErrors())
        return;
    // The collected text follows the message after a blank line. The collector is then cleared so
    // that each error is shown only once.
    TApp::ShowError(message + QStringLiteral("\r\n\r\n") + Collector->GetText());
    ClearCollected();
}
