/*
 * Drives a conversion wizard as a user would. It owns the wizard and its convert type options,
 * finds controls on the visible page, picks combo entries, clicks buttons and waits for the copy
 * to end. Clicks and choices process events afterwards, so the wizard's slots run before the next
 * step. WaitUntil, GridRows and CheckOnlyRows serve tests that poll a condition or read and tick a
 * table grid.
 */
#include "support/UWizardDriver.h"

#include "session/UConvertTypeOptions.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

// The wizard is given *FOptions, so the options are made first and must outlive it.
TWizardDriver::TWizardDriver(const QString& kind) {
    const auto [source, dest] = TConvertTypeOptions::SplitConvertType(kind);
    FOptions = std::make_unique<TConvertTypeOptions>(kind, source, dest);
    FWizard = NewConvertWizard(*FOptions);
}

// Resetting in the body destroys the wizard before any member, the options included.
TWizardDriver::~TWizardDriver() {
    FWizard.reset();
}

TWizardDlg& TWizardDriver::Page() const {
    TWizardDlg* page = FWizard->VisiblePage();
    if (!page)
        throw std::runtime_error("no wizard page is shown");
    return *page;
}

void TWizardDriver::Click(const QString& name) const {
    QPushButton& button = Control<QPushButton>(name);
    // A hidden or disabled button fails the check but is still clicked.
    EXPECT_TRUE(button.isVisible() && button.isEnabled()) << name.toStdString();
    QTest::mouseClick(&button, Qt::LeftButton);
    QApplication::processEvents();
}

void TWizardDriver::Choose(const QString& combo, const QString& text) const {
    QComboBox& box = Control<QComboBox>(combo);
    const int index = box.findText(text);
    ASSERT_GE(index, 0) << combo.toStdString() << " has no " << text.toStdString();
    box.setCurrentIndex(index);
    QApplication::processEvents();
}

// Picks source schema shop and the given table, moves on, picks target schema shop, and moves on
// once more.
void TWizardDriver::WalkToSummary(const QString& table) const {
    FWizard->Start();
    Choose(QStringLiteral("cbbSourceSchema"), QStringLiteral("shop"));
    Choose(QStringLiteral("cbbSourceTable"), table);
    Next();
    Choose(QStringLiteral("cbbDestSchema"), QStringLiteral("shop"));
    Next();
}

void TWizardDriver::WaitForRun(int timeoutMs) const {
    EXPECT_TRUE(WaitUntil([this] { return !FWizard->ConvertPage().Converting(); }, timeoutMs))
        << "the copy did not end";
}

// The condition is checked before any wait, so an already-true condition returns at once. Each
// round processes events for up to 20 ms and waits 5 ms. False comes back once more than timeoutMs
// has passed.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}

// Each row becomes its cells joined with |, with an absent item giving an empty cell; cells a,
// none, c read as a||c.
QStringList GridRows(const QTableWidget& grid, int fromRow) {
    QStringList rows;
    for (int row = fromRow; row < grid.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid.columnCount(); ++column)
            cells << (grid.item(row, column) ? grid.item(row, column)->text() : QString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Column 0 holds the check box, and column 1 holds the name compared against names.
void CheckOnlyRows(QTableWidget& grid, const QStringList& names) {
    for (int row = 0; row < grid.rowCount(); ++row)
        grid.item(row, 0)->setCheckState(names.contains(grid.item(row, 1)->text()) ? Qt::Checked
                                                                                   : Qt::Unchecked);
}
