/*
 * Checks the recent SQL files submenu of the main window's File menu. A file opened on the target
 * side is listed first; picking it opens it again on the source side; an entry whose file is gone
 * reports an error and opens no tab; and the submenu is disabled after logoff. The fixture's
 * constructor logs both sides on and shows the window. Recent emits the File menu's aboutToShow
 * before reading the submenu, so the submenu reflects the stored list at that moment.
 */
#include "app/UAppSettings.h"
#include "ui/main/UMDIPager.h"
#include "ui/main/UMainForm.h"
#include "ui/main/USqlForm.h"
#include "ui/main/USqlMruList.h"

#include "support/UGuiTest.h"
#include "support/UQtPrint.h"
#include "support/UTestFiles.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTabBar>
#include <QTemporaryDir>

namespace {

class RecentSqlFiles : public TGuiTest {
protected:
    RecentSqlFiles() {
        TAppSettings::SaveShowLaunch(false);
        LogonBoth();
        Window = std::make_unique<TMainForm>();
        Window->show();
        Window->FormShow();
    }
    QMenu* Recent() {
        Q_EMIT Window->findChild<QMenu*>("mnuFile")->aboutToShow();
        return Window->findChild<QMenu*>("mnuRecentSqlFiles");
    }
    QStringList TabTexts() const {
        auto* tabs = Window->findChild<QTabBar*>("pgcChild");
        QStringList texts;
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
        return texts;
    }

    std::unique_ptr<TMainForm> Window;
};

TEST_F(RecentSqlFiles, AFileOpenedOnceOpensAgainFromTheFileMenuOnTheSource) {
    QTemporaryDir folder;
    const QString script = folder.filePath("counts.sql");
    ASSERT_TRUE(WriteWholeFile(script, "select count(*) from shop.orders;\n"));
    const QString missing = folder.filePath("gone.sql");
    // An entry for a file that is never written is stored first, so it is the only item at the
    // start and later sits second, behind the newer file.
    TSqlMruList().Add(missing);
    EXPECT_EQ(Recent()->actions().size(), 1);

    Dialogs->AnswerFile(script);
    Window->findChild<QAction*>("actOpenTargetSql")->trigger();
    QMenu* recent = Recent();
    ASSERT_TRUE(recent->isEnabled());
    ASSERT_EQ(recent->actions().size(), 2);
    // The most recent file is listed first, under its full path.
    EXPECT_EQ(recent->actions()[0]->text(), script);

    // Although the file was first opened on the target, picking it from the list opens a new tab
    // on the source, added after the existing one.
    recent->actions()[0]->trigger();
    EXPECT_EQ(TabTexts(), QStringList({"Target PostgreSQL: counts.sql", "Source PostgreSQL: counts.sql"}));
    auto* form = qobject_cast<TSqlForm*>(Window->Pager().ActiveChild());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(&form->Factory(), &SourceFactory());
    EXPECT_EQ(form->SqlText(), "select count(*) from shop.orders;\n");

    Recent()->actions()[1]->trigger();
    ASSERT_EQ(Dialogs->Errors().size(), 1);
    EXPECT_TRUE(Dialogs->Errors()[0].startsWith("Can not open file \"" + missing + "\""));
    // The missing entry is still listed, and picking it adds an error box but no tab.
    EXPECT_EQ(TabTexts().size(), 2) << "no empty window for a file that can not be read";

    Window->findChild<QAction*>("actLogoff")->trigger();
    EXPECT_FALSE(Recent()->isEnabled());
}

} // namespace
