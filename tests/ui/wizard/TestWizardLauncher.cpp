/*
 * Checks that the main window hook opens each wizard kind on its first page and returns when that
 * wizard ends. Because the hook runs the wizard modally, a zero-delay timer queued before the call
 * finds the visible first page among the top-level widgets and cancels it.
 */
#include "support/UGuiTest.h"
#include "support/UQtPrint.h"

#include "ui/main/UMainFormHooks.h"
#include "ui/wizard/UWizardLauncher.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
// Returns the visible top-level widget with that object name, or null if there is none.
QDialog* ShownPage(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible())
            return qobject_cast<QDialog*>(widget);
    }
    return nullptr;
}
} // namespace

// The main window's wizard actions reach the wizards: each kind opens on its first page
// and returns when the wizard ends.
TEST_F(TGuiTest, MainWindowHookRunsEachWizard) {
    RegisterConvertWizards();
    ASSERT_TRUE(TMainFormHooks::RunWizard);
    LogonBoth();
    const std::pair<const char*, const char*> kinds[] = {
        {"TableToTable", "TOpenTableDlg"},
        {"QueryToTable", "TOpenQueryDlg"},
        {"TableSetToTable", "TSelectSourceDBSchemaDlg"},
        {"TableSetToTableSet", "TSelectSourceDBSchemaDlg"}};
    for (const auto& [kind, page] : kinds) {
        SCOPED_TRACE(kind);
        bool shown = false;
        // Fires inside the hook's event loop once the first page is shown; the page name is copied
        // into the lambda as a QString.
        QTimer::singleShot(0, [&, page = QString::fromLatin1(page)] {
            QDialog* first = ShownPage(page);
            shown = first != nullptr;
            if (first)
                QTest::mouseClick(first->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
        });
        TMainFormHooks::RunWizard(nullptr, QString::fromLatin1(kind), QString());
        EXPECT_TRUE(shown);
    }
    // Cleared so that later tests do not reach the registered hook.
    TMainFormHooks::RunWizard = nullptr;
}
