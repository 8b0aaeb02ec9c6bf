/*
 * Keeps one process-wide scheduler factory, which can be replaced, and the shared file dialog for
 * a task's application.
 */
#include "ui/scheduler/UTaskSchedulerFactory.h"

#include "ui/main/UDialogService.h"

#include <QLineEdit>

namespace {
TTaskSchedulerFactory& Factory() {
    // Created on first use.
    static TTaskSchedulerFactory factory;
    return factory;
}
} // namespace

std::unique_ptr<TTaskScheduler> NewTaskScheduler() {
    // An empty factory falls back to a default scheduler.
    return Factory() ? Factory()() : std::make_unique<TTaskScheduler>();
}

void SetTaskSchedulerFactory(TTaskSchedulerFactory factory) {
    Factory() = std::move(factory);
}

void BrowseForApplication(QWidget* parent, QLineEdit& edit) {
    const QString file = Dialogs().GetOpenFileName(
        parent, QStringLiteral("Scripts (*.sh)|*.sh|All Files (*)|*"), {}, edit.text());
    if (!file.isEmpty())
        edit.setText(file);
}
