/*
 * Checks three things: turning filters written as "caption|pattern" pairs into Qt file-dialog
 * filters, adding a default extension, and the tab-rename dialog driven through TScriptedDialogs.
 * The TabRenameDialog fixture installs the scripted service for each test and removes it
 * afterwards. A handler registered with OnDialog runs when its dialog opens and presses the
 * dialog's real buttons.
 */
#include "ui/main/UDialogService.h"
#include "ui/main/UTabRenameDlg.h"

#include "support/UQtPrint.h"
#include "support/UScriptedDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(DialogService, TurnsBarSeparatedFiltersIntoQtFilters) {
    const struct {
        const char* Filter;
        const char* Expected;
    } cases[] = {
        {"Sql File (*.sql)|*.sql", "Sql File (*.sql)"},
        {"Import Table Session File (*.uld)|*.uld", "Import Table Session File (*.uld)"},
        {"Text|*.txt|All files|*", "Text (*.txt);;All files (*)"},
        {"Scripts|*.sh;*.bash", "Scripts (*.sh *.bash)"},
    };
    // Example: "Text|*.txt|All files|*" pairs up as caption and pattern twice, giving "Text
    // (*.txt);;All files (*)". A caption that already holds its pattern in brackets is kept as it
    // is, and ";" between patterns becomes a space.
    for (const auto& c : cases)
        EXPECT_EQ(TDialogService::QtFilter(QString::fromUtf8(c.Filter)), QString::fromUtf8(c.Expected))
            << c.Filter;
}

TEST(DialogService, AddsTheDefaultExtensionOnlyToANameWithoutOne) {
    EXPECT_EQ(TDialogService::WithDefaultExt("/tmp/a", "sql"), "/tmp/a.sql");
    EXPECT_EQ(TDialogService::WithDefaultExt("/tmp/a.txt", "sql"), "/tmp/a.txt");
    // Only the file name's own dot counts, so the dot in the folder my.dir does not stop .sql
    // being added. An empty name stays empty.
    EXPECT_EQ(TDialogService::WithDefaultExt("/tmp/my.dir/a", "sql"), "/tmp/my.dir/a.sql");
    EXPECT_EQ(TDialogService::WithDefaultExt("", "sql"), "");
}

// A scripted handler drives a modal dialog through its real controls.
class TabRenameDialog : public ::testing::Test {
protected:
    TabRenameDialog() {
        auto service = std::make_unique<TScriptedDialogs>();
        Scripted = service.get();
        SetDialogService(std::move(service));
    }
    // Resetting the service keeps one test's scripted handlers out of the next test.
    ~TabRenameDialog() override { SetDialogService(nullptr); }

    // The handler clears the edit and types the text key by key, as a user would, before pressing
    // the named button.
    std::optional<QString> Rename(const QString& typed, const char* button) {
        Scripted->OnDialog("TabRenameDlg", [&](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>("edtNewName");
            edit->clear();
            QTest::keyClicks(edit, typed);
            QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
        });
        TTabRenameDlg dialog;
        return dialog.AskNewName("Source PostgreSQL: Query");
    }

    TScriptedDialogs* Scripted;
};

TEST_F(TabRenameDialog, AnswersTheTypedNameOnOkAndNothingOnCancelOrBlanks) {
    // The typed name is answered untrimmed. Cancel, or a name made only of blanks, answers
    // nothing.
    EXPECT_EQ(Rename(" X ", "OKBtn"), std::optional<QString>(" X "));
    EXPECT_EQ(Rename("New", "CancelBtn"), std::nullopt);
    EXPECT_EQ(Rename("   ", "OKBtn"), std::nullopt);
    EXPECT_TRUE(Scripted->Unanswered.isEmpty());
}

TEST_F(TabRenameDialog, ShowsTheCurrentNameInTheLabelAndTheEdit) {
    QString label, edit;
    Scripted->OnDialog("TabRenameDlg", [&](QDialog& dialog) {
        label = dialog.findChild<QLabel*>("lblCurrentName")->text();
        edit = dialog.findChild<QLineEdit*>("edtNewName")->text();
    });
    TTabRenameDlg dialog;
    // The handler only reads the label and the edit and presses no button, so the dialog answers
    // nothing.
    EXPECT_EQ(dialog.AskNewName("Target Query"), std::nullopt);
    EXPECT_EQ(label, "Target Query");
    EXPECT_EQ(edit, "Target Query");
}
