#pragma once

#include "ui/wizard/UConvertWizard.h"

#include <QString>
#include <functional>
#include <memory>

class QComboBox;
class QTableWidget;
class TConvertTypeOptions;

// Drives a copy wizard the way a user does: controls found by name on the page shown.
class TWizardDriver {
public:
    // "TableToTable", "QueryToTable", "TableSetToTable" or "TableSetToTableSet".
    explicit TWizardDriver(const QString& kind);
    ~TWizardDriver();

    TConvertWizard& Wizard() const { return *FWizard; }
    // The page shown now; fails the test when none is.
    TWizardDlg& Page() const;
    QString PageName() const { return Page().objectName(); }

    template <class T> T& Control(const QString& name) const;
    void Click(const QString& name) const;
    // Picks the entry of a combo box as a user does (its change signal runs).
    void Choose(const QString& combo, const QString& text) const;
    void Next() const { Click(QStringLiteral("btnNext")); }
    void Back() const { Click(QStringLiteral("btnBack")); }
    // Starts Table To Table from shop.<table> into the target's shop schema and goes on to
    // the summary page.
    void WalkToSummary(const QString& table) const;
    // Waits for the copy started on the convert page to end.
    void WaitForRun(int timeoutMs = 120000) const;

private:
    std::unique_ptr<TConvertTypeOptions> FOptions;
    std::unique_ptr<TConvertWizard> FWizard;
};

// Handles events until the condition holds; false on timeout.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 30000);
// Checks the first column of exactly the rows whose second column is one of the names.
void CheckOnlyRows(QTableWidget& grid, const QStringList& names);
// The rows of a grid as text, row by row, cells joined by "|" (from the first row given).
QStringList GridRows(const QTableWidget& grid, int fromRow = 0);

#include "ui/main/UControls.h"

template <class T> T& TWizardDriver::Control(const QString& name) const {
    return *GetControl<T>(&Page(), name);
}
