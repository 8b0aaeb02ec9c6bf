/*
 * Edits a schedule trigger with a kind combo and one stacked details page per kind, whose index is
 * the combo's index. Weekday and month check boxes map to bit masks through Bits and SetBits in
 * list order. Every control's change emits Changed so the owning dialog can re-check. SetTrigger
 * loads a trigger into all the pages; Trigger reads back only the fields of the chosen kind.
 */
#include "ui/scheduler/UTriggerEditor.h"

#include "ui/main/UControls.h"
#include "ui_TriggerEditor.h"

#include <QCheckBox>

namespace {

// Box names in bit order: Sunday is bit 0, January is bit 0.
const QStringList WeekdayBoxes{"cbSunday",   "cbMonday", "cbTuesday", "cbWednesday",
                               "cbThursday", "cbFriday", "cbSaturday"};
const QStringList MonthBoxes{"cbJanuary",   "cbFebruary", "cbMarch",    "cbApril",
                             "cbMay",       "cbJune",     "cbJuly",     "cbAugust",
                             "cbSeptember", "cbOctober",  "cbNovember", "cbDecember"};
// Combo positions: Once 0, Daily 1, Weekly 2, Monthly 3 (for both monthly kinds, told apart by
// rbDay) and At startup 4.
constexpr int MonthlyIndex = 3;
constexpr int StartupIndex = 4;

} // namespace

TTriggerEditor::TTriggerEditor(QWidget* parent)
    : QWidget(parent), FUi(std::make_unique<Ui::TriggerEditor>()) {
    FUi->setupUi(this);
    // Defaults to the current time and today's date, so a fresh editor shows a schedule that can
    // run.
    const QDateTime now = QDateTime::currentDateTime();
    FUi->tmStart->setTime(now.time());
    FUi->dtOnceStart->setDate(now.date());
    FUi->dtDailyStart->setDate(now.date());
    // Today's weekday and day of month, every month: a schedule that can run as it stands.
    SetBits(WeekdayBoxes, 1 << (now.date().dayOfWeek() % 7));
    SetBits(MonthBoxes, TScheduleTrigger::AllMonths);
    FUi->seDay->setValue(now.date().day());
    FUi->cbbWeekday->setCurrentIndex(now.date().dayOfWeek() % 7);
    connect(FUi->cbbTriggerKind, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The stacked pages must be in the same order as the combo. A startup trigger has no start
        // time.
        FUi->stkDetails->setCurrentIndex(index);
        FUi->tmStart->setEnabled(index != StartupIndex);
        Q_EMIT Changed();
    });
    for (const QString& name : WeekdayBoxes + MonthBoxes)
        connect(GetControl<QCheckBox>(this, name), &QCheckBox::toggled, this,
                &TTriggerEditor::Changed);
    connect(FUi->rbDay, &QRadioButton::toggled, this, &TTriggerEditor::Changed);
    connect(FUi->rbEveryDay, &QRadioButton::toggled, this, &TTriggerEditor::Changed);
    connect(FUi->tmStart, &QTimeEdit::timeChanged, this, &TTriggerEditor::Changed);
    for (QDateEdit* date : {FUi->dtOnceStart, FUi->dtDailyStart})
        connect(date, &QDateEdit::dateChanged, this, &TTriggerEditor::Changed);
    for (QSpinBox* number : {FUi->seDays, FUi->seWeeks, FUi->seDay})
        connect(number, &QSpinBox::valueChanged, this, &TTriggerEditor::Changed);
    for (QComboBox* list : {FUi->cbbWeek, FUi->cbbWeekday})
        connect(list, &QComboBox::currentIndexChanged, this, &TTriggerEditor::Changed);
    // Hidden by default; the wizard chooses the kind from its own list and calls SetKindIndex.
    SetKindChoosable(false);
}

TTriggerEditor::~TTriggerEditor() = default;

void TTriggerEditor::SetKindChoosable(bool choosable) {
    FUi->lblTriggerKind->setVisible(choosable);
    FUi->cbbTriggerKind->setVisible(choosable);
}

void TTriggerEditor::SetKindIndex(int index) {
    FUi->cbbTriggerKind->setCurrentIndex(index);
}

int TTriggerEditor::KindIndex() const {
    return FUi->cbbTriggerKind->currentIndex();
}

int TTriggerEditor::KindIndexOf(TTriggerType type) {
    switch (type) {
    case TTriggerType::Once:
        return 0;
    case TTriggerType::Daily:
        return 1;
    case TTriggerType::Weekly:
        return 2;
    case TTriggerType::MonthlyDate:
    case TTriggerType::MonthlyDow:
        return MonthlyIndex;
    case TTriggerType::AtStartup:
        return StartupIndex;
    }
    // Reached only for a value outside the listed types, which then shows as Once.
    return 0;
}

// Box i sets bit i. Example: Sunday and Tuesday checked give 1 | 4 = 5.
int TTriggerEditor::Bits(const QStringList& boxes) const {
    int bits = 0;
    for (int i = 0; i < boxes.size(); ++i)
        if (GetControl<QCheckBox>(this, boxes[i])->isChecked())
            bits |= 1 << i;
    return bits;
}

// Bits above the list's size are ignored.
void TTriggerEditor::SetBits(const QStringList& boxes, int bits) {
    for (int i = 0; i < boxes.size(); ++i)
        GetControl<QCheckBox>(this, boxes[i])->setChecked((bits >> i) & 1);
}

void TTriggerEditor::SetTrigger(const TScheduleTrigger& trigger) {
    SetKindIndex(KindIndexOf(trigger.Type));
    // Remembered so that kinds without a date control keep the trigger's begin date.
    FBeginDate = trigger.BeginDate;
    // An invalid time or date leaves the constructor's defaults.
    if (trigger.StartTime.isValid())
        FUi->tmStart->setTime(trigger.StartTime);
    if (trigger.BeginDate.isValid()) {
        FUi->dtOnceStart->setDate(trigger.BeginDate);
        FUi->dtDailyStart->setDate(trigger.BeginDate);
    }
    // One interval feeds both the day and week spin boxes; 1 or less selects "every day".
    FUi->rbEveryDay->setChecked(trigger.Interval <= 1);
    FUi->rbEveryNDays->setChecked(trigger.Interval > 1);
    FUi->seDays->setValue(trigger.Interval);
    FUi->seWeeks->setValue(trigger.Interval);
    SetBits(WeekdayBoxes, trigger.Weekdays);
    SetBits(MonthBoxes, trigger.Months);
    FUi->rbDay->setChecked(trigger.Type != TTriggerType::MonthlyDow);
    FUi->rbThe->setChecked(trigger.Type == TTriggerType::MonthlyDow);
    // Shows the first day set in the mask; day d is bit d-1. Example: Days 0b100 shows day 3.
    for (int day = 1; day <= 31; ++day)
        if ((trigger.Days >> (day - 1)) & 1u) {
            FUi->seDay->setValue(day);
            break;
        }
    // WeekOfMonth is clamped to 1..5 and shown as combo index 0..4.
    FUi->cbbWeek->setCurrentIndex(qBound(1, trigger.WeekOfMonth, 5) - 1);
    // The weekday combo shows the lowest set weekday bit.
    for (int day = 0; day < 7; ++day)
        if ((trigger.Weekdays >> day) & 1) {
            FUi->cbbWeekday->setCurrentIndex(day);
            break;
        }
}

TScheduleTrigger TTriggerEditor::Trigger() const {
    TScheduleTrigger trigger;
    const int kind = KindIndex();
    // Slot 3 becomes MonthlyDate or MonthlyDow depending on rbDay.
    const TTriggerType types[] = {TTriggerType::Once, TTriggerType::Daily, TTriggerType::Weekly,
                                  FUi->rbDay->isChecked() ? TTriggerType::MonthlyDate
                                                          : TTriggerType::MonthlyDow,
                                  TTriggerType::AtStartup};
    // Clamping turns "no selection" (-1) into Once and keeps the index inside the array.
    trigger.Type = types[qBound(0, kind, StartupIndex)];
    // Seconds are dropped from the start time.
    trigger.StartTime = QTime(FUi->tmStart->time().hour(), FUi->tmStart->time().minute());
    // Once and Daily overwrite this with their own date edits; the other kinds keep the loaded
    // date or today.
    trigger.BeginDate = FBeginDate.isValid() ? FBeginDate : QDate::currentDate();
    // Fields that do not belong to the chosen kind keep the trigger's defaults.
    switch (trigger.Type) {
    case TTriggerType::Once:
        trigger.BeginDate = FUi->dtOnceStart->date();
        break;
    case TTriggerType::Daily:
        trigger.BeginDate = FUi->dtDailyStart->date();
        trigger.Interval = FUi->rbEveryDay->isChecked() ? 1 : FUi->seDays->value();
        break;
    case TTriggerType::Weekly:
        trigger.Interval = FUi->seWeeks->value();
        trigger.Weekdays = Bits(WeekdayBoxes);
        break;
    case TTriggerType::MonthlyDate:
        // Example: day 15 gives Days = 1 << 14.
        trigger.Days = 1u << (FUi->seDay->value() - 1);
        trigger.Months = Bits(MonthBoxes);
        break;
    case TTriggerType::MonthlyDow:
        // Example: second week and Friday (index 5) give WeekOfMonth 2 and Weekdays 32.
        trigger.WeekOfMonth = FUi->cbbWeek->currentIndex() + 1;
        trigger.Weekdays = 1 << FUi->cbbWeekday->currentIndex();
        trigger.Months = Bits(MonthBoxes);
        break;
    case TTriggerType::AtStartup:
        break;
    }
    return trigger;
}
