#include "support/UGuiTest.h"
#include "support/UQtPrint.h"
#include "support/URowferryRun.h"
#include "support/USessionDatabases.h"
#include "support/UWizardDriver.h"

#include "app/UConvertApp.h"
#include "session/UConvertSession.h"
#include "session/USessionManager.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

namespace {
const char* const CustomersOrdered = "select * from shop.customers order by id";

class WizardSessions : public TGuiTest {
protected:
    WizardSessions() { LogonBoth(); }

    // Table To Table from shop.customers into the target's shop.customers, up to the
    // summary page.
    void WalkToSummary(TWizardDriver& wizard) {
        wizard.Wizard().Start();
        wizard.Choose("cbbSourceSchema", "shop");
        wizard.Choose("cbbSourceTable", "customers");
        wizard.Next();
        wizard.Choose("cbbDestSchema", "shop");
        wizard.Choose("cbbLoadType", "Upsert");
        wizard.Choose("cbbUpdateKey", "id");
        wizard.Next();
        ASSERT_EQ(wizard.PageName(), "TPreviewSummaryDlg");
    }
    // Answers the Save Session dialog with the file.
    void AnswerSaveDialog(const QString& fileName, const char* button = "btnOK") {
        Dialogs->OnDialog("TSessionSaveDlg", [fileName, button](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("edtSessionFile")->setText(fileName);
            QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
        });
    }
    QString SessionFile() const { return Home.Path() + "/customers.uld"; }
};
} // namespace

// A session saved from the convert page, run by the command line, gives the same target
// as the wizard's run; opened in a wizard it shows its summary first and every page
// filled when going back.
TEST_F(WizardSessions, SavedSessionRunsFromTheCommandLineAndReopens) {
    {
        TWizardDriver wizard("TableToTable");
        WalkToSummary(wizard);
        wizard.Next();
        wizard.WaitForRun();
        AnswerSaveDialog(SessionFile());
        wizard.Click("btnSaveConfig");
        ASSERT_TRUE(QFile::exists(SessionFile()));
        EXPECT_EQ(Databases.Target->Query(CustomersOrdered), Databases.Source->Query(CustomersOrdered));
        // Saved and unchanged: Close asks nothing.
        wizard.Click("btnClose");
        EXPECT_TRUE(wizard.Wizard().Ended());
    }
    Databases.Target->Exec("truncate shop.customers");
    // The logons a batch file would add.
    QFile file(SessionFile());
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(("\r\n" + LogonSection("SourceDB", *Databases.Source) +
                LogonSection("TargetDB", *Databases.Target))
                   .toUtf8());
    file.close();
    const TRowferryRun run = RunRowferry({"session=" + SessionFile()}, Home.Path() + "/run.log");
    EXPECT_EQ(run.ExitCode, 0) << run.Text();
    EXPECT_EQ(Databases.Target->Query(CustomersOrdered), Databases.Source->Query(CustomersOrdered));

    TWizardDriver reopened("TableToTable");
    reopened.Wizard().OpenSessionFile(SessionFile());
    ASSERT_EQ(reopened.PageName(), "TPreviewSummaryDlg");
    const QString summary = reopened.Control<QPlainTextEdit>("memSummary").toPlainText();
    EXPECT_TRUE(summary.startsWith("From : ")) << summary.toStdString();
    EXPECT_TRUE(summary.contains("To : ")) << summary.toStdString();
    reopened.Back();
    ASSERT_EQ(reopened.PageName(), "TSetTableDlg");
    EXPECT_EQ(reopened.Control<QComboBox>("cbbDestSchema").currentText(), "shop");
    EXPECT_EQ(reopened.Control<QComboBox>("cbbDestTable").currentText(), "customers");
    EXPECT_EQ(reopened.Control<QComboBox>("cbbLoadType").currentText(), "Upsert");
    EXPECT_EQ(reopened.Control<QComboBox>("cbbUpdateKey").currentText(), "id");
    EXPECT_EQ(reopened.Control<QTableWidget>("grdFields").rowCount(), 9);
    reopened.Back();
    ASSERT_EQ(reopened.PageName(), "TOpenTableDlg");
    EXPECT_EQ(reopened.Control<QComboBox>("cbbSourceSchema").currentText(), "shop");
    EXPECT_EQ(reopened.Control<QComboBox>("cbbSourceTable").currentText(), "customers");
    reopened.Click("btnCancel");
    EXPECT_TRUE(reopened.Wizard().Ended());
}

// Cancel ends the wizard without a question; Close on the convert page of a session
// never saved asks to save it, and No closes it; a run repeated from the summary page.
TEST_F(WizardSessions, CancelBackAndCloseWithTheSaveQuestion) {
    {
        TWizardDriver wizard("TableToTable");
        WalkToSummary(wizard);
        wizard.Click("btnCancel");
        EXPECT_TRUE(wizard.Wizard().Ended());
        EXPECT_EQ(wizard.Wizard().VisiblePage(), nullptr);
        EXPECT_TRUE(Dialogs->Shown.isEmpty());
    }
    TWizardDriver wizard("TableToTable");
    WalkToSummary(wizard);
    wizard.Next();
    wizard.WaitForRun();
    wizard.Back();
    ASSERT_EQ(wizard.PageName(), "TPreviewSummaryDlg");
    wizard.Next();
    wizard.WaitForRun();
    EXPECT_EQ(Databases.Target->Query(CustomersOrdered), Databases.Source->Query(CustomersOrdered));

    Dialogs->AnswerConfirm(false);
    wizard.Click("btnClose");
    ASSERT_EQ(Dialogs->Shown.size(), 1);
    EXPECT_TRUE(Dialogs->Shown[0].startsWith("confirm: Save changed session now?\r\n"));
    EXPECT_TRUE(wizard.Wizard().Ended());
}

// "Save && Make Batch File" saves the session and asks for the batch file step.
TEST_F(WizardSessions, SaveAndMakeBatchFile) {
    TWizardDriver wizard("TableToTable");
    WalkToSummary(wizard);
    wizard.Next();
    wizard.WaitForRun();
    QString batchFor;
    TConvertApp::GetInstance().GetSessionManager()->SetBatchFileStep(
        [&](const QString& sessionFile) { batchFor = sessionFile; });
    AnswerSaveDialog("customers", "btnSaveAndBatch");
    wizard.Click("btnSaveConfig");
    // A bare name goes to the documents folder with the kind's extension.
    EXPECT_TRUE(batchFor.endsWith("/customers.uld")) << batchFor.toStdString();
    EXPECT_TRUE(QFile::exists(batchFor));
    EXPECT_EQ(wizard.Wizard().Session().FileName(), batchFor);
    wizard.Click("btnClose");
}
