/*
 * Tests saving and loading of session files through a fixture that gives each test its own
 * temporary settings store, temporary directory and session factory. NewTableSession builds a
 * Table-to-Table session whose destination table is "target". Dest reaches that session's table
 * destination options, and Recent reads a recent-file list kept under the product's settings key.
 * The tests check four things: that SaveToFile keeps the replaced content in a ".bak" file while
 * WriteToFile does not, how saving and loading order each kind's recent list, how the save dialog
 * completes file names, and when the session manager asks to save.
 */
#include "app/UAppSettings.h"
#include "app/UException.h"
#include "engine/UDocumentsFolder.h"
#include "platform/URecentList.h"
#include "session/UConvertSession.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UFerrybaseSessionObjectFactory.h"
#include "session/USessionManager.h"
#include "session/UTableDestOptions.h"

#include "support/UMessageOf.h"
#include "support/UQtPrint.h"
#include "support/USessionTestFiles.h"
#include "support/UTempSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SessionSaving : public ::testing::Test {
protected:
    // The destination table is set so that each save writes a DestTable key, which the first test
    // looks for as "DestTable=target".
    std::unique_ptr<TConvertSession> NewTableSession() {
        auto session = FFactory.NewSession(std::make_unique<TConvertTypeOptions>(
            QStringLiteral("TableToTable"), QStringLiteral("Table"), QStringLiteral("Table")));
        Dest(*session).SetTable(QStringLiteral("target"));
        return session;
    }
    // Gives the destination as table options, so tests can read or change the table name; a change
    // made through it appears in the session's next save.
    static TTableDestOptions& Dest(TConvertSession& session) {
        return CheckedCast<TTableDestOptions>(session.DestSetOptions().DestOptions());
    }
    // The list key is the product key, a backslash and the kind, for example ProductKey() +
    // "\TableSessions".
    static QStringList Recent(const QString& key) {
        return TRecentList(TAppSettings::ProductKey() + "\\" + key).Items();
    }

    // The settings store, directory and factory are members, so each test gets fresh ones, and
    // they are released when the test ends.
    TTempSettingsStore FSettings;
    // QTemporaryDir deletes the directory and everything in it when it is destroyed, so the files
    // written by the tests do not outlive them.
    QTemporaryDir FDir;
    TFerrybaseSessionObjectFactory FFactory;
};

} // namespace

TEST_F(SessionSaving, SavingOverAFileKeepsTheOldContentInBak) {
    // The starting file holds DestTable=old, so the .bak can be told apart from the new save,
    // which writes DestTable=target.
    const QString file = WriteSessionFile(FDir, "copy.uld", "[Load]\nDestTable=old\n");
    const QString before = ReadWholeFile(file);
    auto session = NewTableSession();
    session->SaveToFile(file);
    EXPECT_EQ(ReadWholeFile(file + ".bak"), before);
    // The saved keys are separated by CR LF, so the search includes those line ends on both sides.
    EXPECT_TRUE(ReadWholeFile(file).contains("\r\nDestTable=target\r\n"));

    // A second save replaces the older copy.
    Dest(*session).SetTable("newer");
    // This reads the first save's content, taken before saving again, so the next .bak must equal
    // it and not the original "old" file.
    const QString second = ReadWholeFile(file);
    session->SaveToFile(file);
    EXPECT_EQ(ReadWholeFile(file + ".bak"), second);
    // WriteToFile writes the keys only.
    session->WriteToFile(FDir.filePath("plain.uld"));
    // WriteToFile goes to a path that has never existed, and no .bak appears beside it.
    EXPECT_FALSE(QFile::exists(FDir.filePath("plain.uld.bak")));
}

TEST_F(SessionSaving, LoadingAndSavingListTheFileFirstInItsKindsRecentList) {
    QStringList files;
    // Eleven files are saved, one more than the list holds. Absolute paths are used because the
    // list is compared by absolute path.
    for (int i = 0; i < 11; ++i)
        files << QFileInfo(FDir.filePath(QStringLiteral("s%1.uld").arg(i))).absoluteFilePath();
    for (const QString& file : files)
        NewTableSession()->SaveToFile(file);
    QStringList expected;
    // The expected list is newest first, s10 down to s1; s0, the oldest, has dropped off the
    // ten-entry list.
    for (int i = 10; i >= 1; --i)
        expected << files[i];
    EXPECT_EQ(Recent("TableSessions"), expected);

    // Loading s5, which is already in the list, moves it to the front. The size stays 10, so the
    // entry is moved, not added twice.
    FFactory.LoadSession(files[5]);
    EXPECT_EQ(Recent("TableSessions").first(), files[5]);
    EXPECT_EQ(Recent("TableSessions").size(), 10);
    // Other kinds keep their own lists.
    const QString query = WriteSessionFile(FDir, "q.ulq", "[Load]\nSql=select 1\n");
    FFactory.LoadSession(query);
    EXPECT_EQ(Recent("QuerySessions"), QStringList{QFileInfo(query).absoluteFilePath()});
    EXPECT_EQ(Recent("TableSessions").first(), files[5]);
}

TEST_F(SessionSaving, SaveDialogFileNames) {
    // For a bare name, the dialog trims the surrounding blanks, turns the inner blanks into
    // underscores and puts the result in the documents folder with the default extension. The call
    // also creates the file, which is why the test removes it.
    const QString documents = DocumentsFolder();
    EXPECT_EQ(TSessionSaver::CompleteFileName("  my daily copy ", "uld"),
              documents + "/my_daily_copy.uld");
    EXPECT_TRUE(QFile::exists(documents + "/my_daily_copy.uld"));
    QFile::remove(documents + "/my_daily_copy.uld");
    const QString named = FDir.filePath("with blank.ulq");
    // A path that already has an extension keeps it even when it differs from the default; a path
    // without one, such as "x", gets the default extension.
    EXPECT_EQ(TSessionSaver::CompleteFileName(named, "uld"), named);
    EXPECT_EQ(TSessionSaver::CompleteFileName(FDir.filePath("x"), "ula"), FDir.filePath("x.ula"));

    const auto message = [](const QString& typed) {
        return MessageOf([&] { TSessionSaver::CompleteFileName(typed, "uld"); });
    };
    // Blank input gives a fixed message. A path under directories that do not exist gives a
    // message that quotes the path, then gives the reason after the colon.
    EXPECT_EQ(message("   "), "Please choose/enter Sessoin file.");
    EXPECT_TRUE(message(FDir.filePath("no/such/dir/a.uld"))
                    .startsWith("Can not create Session file \"" +
                                FDir.filePath("no/such/dir/a.uld") + "\": "));
}

// The question callback records each question and answers yes. The dialog callback records the
// description, checks that the default extension is "uld" and picks chosen.uld. The batch step
// records the file it is given. A new session is asked about once; after SaveSessionAs, the
// description is on one line and the batch step received the chosen file. A second QuerySave
// returns false without asking again.
TEST_F(SessionSaving, ManagerAsksOnlyForChangedSessionsAndSavesWhereTheUserSays) {
    QStringList questions;
    QString dialogDescription;
    QString batchFor;
    TSessionManager manager;
    manager.SetUI({[&](const QString& question) {
                       questions << question;
                       return true;
                   },
                   [&](const TSessionSaveRequest& request) -> std::optional<TSessionSaveChoice> {
                       dialogDescription = request.Description;
                       EXPECT_EQ(request.DefaultExt, "uld");
                       return TSessionSaveChoice{FDir.filePath("chosen.uld"), true};
                   }});
    manager.SetBatchFileStep([&](const QString& file) { batchFor = file; });

    auto session = NewTableSession();
    EXPECT_TRUE(manager.QuerySave(*session));
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith("Save changed session now?\r\nFrom : "));
    EXPECT_TRUE(manager.SaveSessionAs(*session));
    EXPECT_TRUE(dialogDescription.startsWith("Save Session (From : "));
    EXPECT_FALSE(dialogDescription.contains("\r\n"));
    EXPECT_EQ(batchFor, FDir.filePath("chosen.uld"));
    // Saved and unchanged: nothing to ask.
    EXPECT_FALSE(manager.QuerySave(*session));
    EXPECT_EQ(questions.size(), 1);
}
