#include "support/UGuiTest.h"
#include "support/UQtPrint.h"
#include "support/UWizardDriver.h"

#include <QPlainTextEdit>
#include <QPushButton>

// A target that went away since logon and cannot be reached again: Next on the summary
// shows the connection's error, nothing is converted and the page is idle again.
TEST_F(TGuiTest, WizardRefusesToRunWhenTheTargetIsGone) {
    LogonBoth();
    TWizardDriver wizard("TableToTable");
    wizard.WalkToSummary("customers");

    const std::string name = Databases.Target->Name().toStdString();
    Databases.Source->Exec("alter database \"" + name + "\" allow_connections false;"
                           "select pg_terminate_backend(pid) from pg_stat_activity "
                           "where datname = '" + name + "'");
    wizard.Next();
    ASSERT_EQ(wizard.PageName(), "TOutputDlg");
    ASSERT_EQ(Dialogs->Messages().size(), 1);
    EXPECT_TRUE(Dialogs->Messages()[0].contains(Databases.Target->Name()))
        << Dialogs->Messages()[0].toStdString();
    EXPECT_EQ(wizard.Control<QPlainTextEdit>("memOutput").toPlainText(), "");
    EXPECT_FALSE(wizard.Wizard().ConvertPage().Converting());
    EXPECT_TRUE(wizard.Control<QPushButton>("btnBack").isEnabled());
    Databases.Source->Exec("alter database \"" + name + "\" allow_connections true");
    Dialogs->AnswerConfirm(false);
    wizard.Click("btnClose");
    EXPECT_TRUE(wizard.Wizard().Ended());
}
