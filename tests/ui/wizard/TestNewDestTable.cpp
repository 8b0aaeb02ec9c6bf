/*
 * Drives a Table To Table wizard into a destination table that does not exist yet, creating it
 * through the page's new-table button. The handlers for the create-table dialog and for the
 * statement dialog that follows are registered before the click, because both dialogs run modally
 * inside it. The test then checks the proposed name, the field map and that the copied rows equal
 * the source rows.
 */
#include "support/UGuiTest.h"
#include "support/UQtPrint.h"
#include "support/UWizardDriver.h"

#include "ui/main/UCreateTableDlg.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

// "Create New Table" proposes a table made like the source; the table created is
// listed, chosen and mapped, and the copy fills it exactly.
TEST_F(TGuiTest, WizardCreatesTheDestinationTable) {
    RegisterCreateTableCommand();
    LogonBoth();
    TWizardDriver wizard("TableToTable");
    wizard.Wizard().Start();
    wizard.Choose("cbbSourceSchema", "shop");
    wizard.Choose("cbbSourceTable", "events");
    wizard.Next();
    wizard.Choose("cbbDestSchema", "shop");
    // Empty because nothing is preselected while the target schema has no events table.
    EXPECT_EQ(wizard.Control<QComboBox>("cbbDestTable").currentText(), "");

    QString proposed;
    // The handler reads the proposed name and presses OK while the modal dialog is shown inside
    // the button click below.
    Dialogs->OnDialog("CreateTableDlg", [&](QDialog& dialog) {
        proposed = dialog.findChild<QLineEdit*>("edtTableName")->text();
        QTest::mouseClick(dialog.findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    });
    // The dialog then shows the statement it ran.
    Dialogs->OnDialog("SqlMessageForm", [](QDialog& dialog) { dialog.accept(); });
    QTest::mouseClick(&wizard.Control<QAbstractButton>("btnNewTable"), Qt::LeftButton);
    EXPECT_EQ(proposed, "events");
    EXPECT_EQ(Dialogs->Messages(), QStringList());
    EXPECT_EQ(wizard.Control<QComboBox>("cbbDestTable").currentText(), "events");
    auto& fields = wizard.Control<QTableWidget>("grdFields");
    // Nine fields, and in each row the second and third cells name the same column, so the new
    // table maps one to one.
    ASSERT_EQ(fields.rowCount(), 9);
    for (int row = 0; row < fields.rowCount(); ++row)
        EXPECT_EQ(fields.item(row, 2)->text(), fields.item(row, 1)->text()) << row;

    wizard.Next();
    wizard.Next();
    wizard.WaitForRun();
    const char* sql = "select * from shop.events order by id";
    EXPECT_EQ(Databases.Target->Query(sql), Databases.Source->Query(sql));
    // Answers No in advance to the save question that Close raises for a session never saved.
    Dialogs->AnswerConfirm(false);
    wizard.Click("btnClose");
}
