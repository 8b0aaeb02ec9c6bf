#include "support/UGuiTest.h"
#include "support/UQtPrint.h"
#include "support/UWizardDriver.h"

#include "session/UConvertSessionExecutor.h"
#include "ui/wizard/UConvertSessionViewConfiguration.h"
#include "ui/wizard/UExecuteControllers.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

// Stop during a copy of a million rows: "Stopped" shows at once, Close is enabled
// before the run has wound down, the item ends partly, and a timer of the window
// thread keeps firing throughout.
TEST_F(TGuiTest, StopDuringAMillionRowCopy) {
    Databases.Source->Exec("create table shop.big as select i as id, md5(i::text) as label "
                           "from generate_series(1, 1000000) i");
    Databases.Target->Exec("create table shop.big (id int, label text)");
    LogonBoth();
    TWizardDriver wizard("TableToTable");
    wizard.WalkToSummary("big");

    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    QElapsedTimer clock;
    clock.start();
    wizard.Next();
    ASSERT_TRUE(wizard.Wizard().ConvertPage().Converting());
    EXPECT_FALSE(wizard.Control<QPushButton>("btnClose").isEnabled());
    EXPECT_FALSE(wizard.Control<QPushButton>("btnBack").isEnabled());
    auto& bar = wizard.Control<QProgressBar>("pbConvert");
    ASSERT_TRUE(WaitUntil([&] { return bar.value() > 0; }, 60000)) << "no progress shown";

    wizard.Click("btnStop");
    EXPECT_EQ(wizard.Wizard().ConvertPage().windowTitle(), "RowferryConvert Stop");
    EXPECT_TRUE(wizard.Control<QPlainTextEdit>("memOutput").toPlainText().contains("Stopped"));
    EXPECT_TRUE(wizard.Control<QPushButton>("btnClose").isEnabled());
    wizard.WaitForRun();
    const double seconds = clock.elapsed() / 1000.0;
    timer.stop();

    const TConvertSessionExecutor& executor =
        wizard.Wizard().Configuration().ExecuteController().Executor();
    EXPECT_EQ(executor.FailedItems().size(), 1); // ended partly
    const long copied = std::stol(Databases.Target->Scalar("select count(*) from shop.big"));
    EXPECT_LT(copied, 1000000);
    // A 10 ms timer fires at least every 100 ms while the copy runs.
    EXPECT_GT(ticks, seconds * 10) << ticks << " ticks in " << seconds << " s";
    EXPECT_TRUE(wizard.Control<QPushButton>("btnBack").isEnabled());
    Dialogs->AnswerConfirm(false);
    wizard.Click("btnClose");
}
