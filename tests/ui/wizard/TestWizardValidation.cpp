/*
 * Tests that the Table To Table wizard refuses bad input. The WizardValidation fixture logs on to
 * both databases before each test, and Fields reads the field mapping grid. The first test runs a
 * table of cases, each in a fresh wizard: it applies one change, presses Next, and expects exactly
 * that case's message while the page stays the same. The second test checks the proposed log file
 * and how an unwritable path is refused.
 */
#include "support/UGuiTest.h"
#include "support/UQtPrint.h"
#include "support/UWizardDriver.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QTableWidget>

namespace {
class WizardValidation : public TGuiTest {
protected:
    WizardValidation() { LogonBoth(); }
};

QTableWidget& Fields(TWizardDriver& wizard) {
    return wizard.Control<QTableWidget>("grdFields");
}
} // namespace

// Every refusal on the way of a Table To Table wizard: the message, and the page stays.
TEST_F(WizardValidation, RefusalsOfTheTablePages) {
    struct TCase {
        const char* Name;
        // Runs on the destination page (the source page when BeforeSource is set).
        std::function<void(TWizardDriver&)> Change;
        QString Message;
        // When true, the wizard never reaches the destination page, so Change runs on the source
        // page.
        bool OnSourcePage = false;
    };
    // Builds a Change that unchecks column 0 of the given grid row, leaving that source column
    // out.
    const auto exclude = [](int row) {
        return [row](TWizardDriver& w) { Fields(w).item(row, 0)->setCheckState(Qt::Unchecked); };
    };
    const TCase cases[] = {
        {"no source table",
         [](TWizardDriver& w) { w.Control<QComboBox>("cbbSourceTable").setCurrentIndex(-1); },
         "choice or input table name", true},
        {"no destination table",
         [](TWizardDriver& w) { w.Control<QComboBox>("cbbDestTable").setCurrentIndex(-1); },
         "select table name"},
        {"update key missing",
         [](TWizardDriver& w) { w.Choose("cbbLoadType", "Update"); }, "select update key"},
        {"no column included",
         [](TWizardDriver& w) { w.Click("btnSelectNone"); }, "please select table fields."},
        {"a column without a field",
         [](TWizardDriver& w) { Fields(w).item(0, 2)->setData(Qt::UserRole, -1); },
         "please config field #1"},
        {"two columns into one field",
         [](TWizardDriver& w) { Fields(w).item(2, 2)->setData(Qt::UserRole, 1); },
         "field #3 should not same as field #2 please change it."},
        {"the update key fed by no column",
         [exclude](TWizardDriver& w) {
             // Upsert needs a key, so one is chosen before its column is excluded; the expected
             // message assumes row 0 feeds id.
             w.Choose("cbbLoadType", "Upsert");
             w.Choose("cbbUpdateKey", "id");
             exclude(0)(w);
         },
         "Please check Update Key: id"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Empties the recorded dialogs, so Messages holds only this case's dialogs.
        Dialogs->Shown.clear();
        TWizardDriver wizard("TableToTable");
        wizard.Wizard().Start();
        wizard.Choose("cbbSourceSchema", "shop");
        wizard.Choose("cbbSourceTable", "customers");
        if (!c.OnSourcePage) {
            wizard.Next();
            wizard.Choose("cbbDestSchema", "shop");
        }
        // Taken before the change, so a refused Next must leave the wizard on this very page.
        const QString page = wizard.PageName();
        c.Change(wizard);
        wizard.Next();
        EXPECT_EQ(Dialogs->Messages(), QStringList({c.Message}));
        EXPECT_EQ(wizard.PageName(), page);
        // Closes this wizard so the next case starts from a new one.
        wizard.Click("btnCancel");
    }
}

// A log file that can not be written is refused when chosen, and the field emptied;
// a new wizard proposes today's file in the data folder.
TEST_F(WizardValidation, LogFileThatCannotBeWritten) {
    TWizardDriver wizard("TableToTable");
    wizard.WalkToSummary("customers");
    auto& log = wizard.Control<QLineEdit>("edtLogFile");
    // yyyyMMdd gives eight digits, year first, taken from the date on which the test runs.
    EXPECT_TRUE(log.text().endsWith("/Rowferry/" + QDate::currentDate().toString("yyyyMMdd") + ".log"))
        << log.text().toStdString();
    EXPECT_TRUE(log.isReadOnly());
    // setText works despite read-only, and the wizard checks the path as soon as the text changes.
    log.setText("/proc/no-such-folder/run.log");
    ASSERT_EQ(Dialogs->Messages().size(), 1);
    EXPECT_TRUE(Dialogs->Messages()[0].startsWith("Can not create log file \"/proc/no-such-folder/run.log\": "));
    EXPECT_TRUE(Dialogs->Messages()[0].endsWith(", please select another file."));
    EXPECT_EQ(log.text(), "");
    wizard.Click("btnCancel");
}
