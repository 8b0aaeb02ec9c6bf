/*
 * Keeps the list of registered screenshot functions and saves window pictures for TShotContext.
 * Each picture is written as OUTDIR/<name>.png and recorded in Saved.
 */
#include "support/UShots.h"

#include "support/UScriptedDialogs.h"
#include "ui/main/UBackgroundTask.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <stdexcept>

namespace {
// A function-local static is constructed on first call, so ROWFERRY_SHOT registrations made during
// static initialisation of other files find the list ready.
QList<TRegisteredShot>& Shots() {
    static QList<TRegisteredShot> shots;
    return shots;
}
} // namespace

int RegisterShot(const char* name, TShotFunction function) {
    Shots().append({QString::fromLatin1(name), function});
    // The count is returned so the macro can store it in a static int, whose initialisation is
    // what makes registration run.
    return static_cast<int>(Shots().size());
}

const QList<TRegisteredShot>& RegisteredShots() {
    return Shots();
}

TScriptedDialogs& TShotContext::Dialogs() const {
    // The reference dynamic_cast throws std::bad_cast when the service in place is not a
    // TScriptedDialogs.
    return dynamic_cast<TScriptedDialogs&>(::Dialogs());
}

void TShotContext::Save(QWidget& window, const QString& name) {
    // Waits up to 60 s for background tasks, so the picture shows finished work.
    BackgroundTask::WaitForAll(60000);
    SaveWhileWorking(window, name);
}

void TShotContext::SaveWhileWorking(QWidget& window, const QString& name) {
    window.show();
    // Five rounds of event processing let layout and painting settle before the window is grabbed.
    // A failed write throws.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const QString fileName = QDir(FOutDir).filePath(name + QStringLiteral(".png"));
    if (!window.grab().save(fileName))
        throw std::runtime_error("cannot write " + fileName.toStdString());
    FSaved << fileName;
}
