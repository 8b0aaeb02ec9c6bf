/*
 * Checks one full window run of the application. It points the data folder at a temporary
 * directory and collects shown errors. Before Run starts the event loop, it queues two zero-delay
 * timers: the first throws from a handler, and the second finds the main form, records its title
 * and closes it. It then checks the exit code, that the form is gone, what was shown and the tail
 * of the log.
 */
#include "app/URowferry.h"
#include "ui/main/UMainForm.h"
#include "ui/main/UWindowRun.h"

#include "support/UQtPrint.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Scans the top-level widgets for a visible main form and returns null when there is none, so the
// same call finds the window during the run and confirms it is gone afterwards.
TMainForm* ShownMainForm() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<TMainForm*>(widget); form && form->isVisible())
            return form;
    }
    return nullptr;
}

} // namespace

// A window run opens the main window and ends when it closes; an error escaping an
// event handler is logged to exception.log and shown, and the window goes on.
TEST(WindowRun, OpensTheMainWindowAndLogsEscapedErrors) {
    QTemporaryDir dataHome;
    // Redirects the data home so the log written during the run lands under the temporary
    // directory, where it is read back at the end.
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    QStringList shown;
    TApp::SetErrorReporter([&](const QString& message) { shown << message; });

    QString title;
    // Zero-delay timers fire in the order they are queued once the loop runs, so the throw happens
    // first and the second callback shows the window outlived it.
    QTimer::singleShot(0, [] { throw TException(QStringLiteral("failed in a handler")); });
    QTimer::singleShot(0, [&] {
        TMainForm* form = ShownMainForm();
        if (!form) {
            ADD_FAILURE() << "no main window";
            // Quitting makes Run return instead of waiting forever for a window that never
            // appeared.
            QApplication::quit();
            return;
        }
        title = form->windowTitle();
        form->close();
    });
    EXPECT_EQ(TRowferry::GetInstance().Run(), 0);

    EXPECT_EQ(title, QStringLiteral("Rowferry"));
    EXPECT_EQ(ShownMainForm(), nullptr);
    EXPECT_FALSE(TApp::HasInstance());
    EXPECT_EQ(shown, QStringList{QStringLiteral("failed in a handler")});
    QFile log(dataHome.filePath(QStringLiteral("Rowferry/exception.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll())
                    .endsWith(QStringLiteral("] [error]\tfailed in a handler\r\n")));
}
