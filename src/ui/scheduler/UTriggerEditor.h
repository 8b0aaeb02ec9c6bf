#pragma once

#include "platform/UScheduleTrigger.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TriggerEditor;
}

// The details of a task's schedule: start time, and by kind the date, the interval, the
// weekdays, the day or weekday of the month and the months. The new-task wizard picks the
// kind on its own page; the properties dialog lets the kind be changed here.
class TTriggerEditor : public QWidget {
    Q_OBJECT
public:
    explicit TTriggerEditor(QWidget* parent = nullptr);
    ~TTriggerEditor() override;

    void SetKindChoosable(bool choosable);
    // Position in the kind list: once, daily, weekly, monthly, at startup.
    void SetKindIndex(int index);
    int KindIndex() const;
    void SetTrigger(const TScheduleTrigger& trigger);
    TScheduleTrigger Trigger() const;

    static int KindIndexOf(TTriggerType type);

Q_SIGNALS:
    void Changed();

private:
    int Bits(const QStringList& boxes) const;
    void SetBits(const QStringList& boxes, int bits);

    std::unique_ptr<Ui::TriggerEditor> FUi;
    QDate FBeginDate; // of the trigger shown; weeks of "every N weeks" count from it
};
