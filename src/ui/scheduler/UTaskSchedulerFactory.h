#pragma once

#include "platform/UTaskScheduler.h"

#include <functional>

class QLineEdit;
class QWidget;
#include <memory>

// Where the windows get their scheduler: the current user's crontab unless replaced
// (tests use their own account and tasks folder).
using TTaskSchedulerFactory = std::function<std::unique_ptr<TTaskScheduler>()>;

std::unique_ptr<TTaskScheduler> NewTaskScheduler();
// Null restores the current user's scheduler.
void SetTaskSchedulerFactory(TTaskSchedulerFactory factory);

// The file dialog for a task's application; a chosen file goes into the edit.
void BrowseForApplication(QWidget* parent, QLineEdit& edit);
