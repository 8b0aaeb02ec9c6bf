#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

// Turns a part's control events into one change event for its controller, and can
// silence the registered controls while the controller fills them.
class TDataConvertView : public QObject {
public:
    using TChangeEvent = std::function<void(QObject* sender)>;

    virtual bool IsValid() { return true; }

    // The control's signals are blocked by DisableEvents.
    void RegisterControlEvent(QObject* control);
    void DisableEvents();
    void EnableEvents();
    bool EventsDisabled() const { return FEventsDisabled; }
    void DoChange(QObject* sender);

    TChangeEvent OnChange;

private:
    struct TBlocked {
        QPointer<QObject> Control;
        bool WasBlocked = false;
    };
    QList<QPointer<QObject>> FControls;
    QList<TBlocked> FBlocked;
    bool FEventsDisabled = false;
};

// Blocks a view's registered control events for as long as it lives.
class TEventsSuspended {
public:
    explicit TEventsSuspended(TDataConvertView* view) : FView(view) {
        if (FView)
            FView->DisableEvents();
    }
    ~TEventsSuspended() {
        if (FView)
            FView->EnableEvents();
    }
    TEventsSuspended(const TEventsSuspended&) = delete;
    TEventsSuspended& operator=(const TEventsSuspended&) = delete;

private:
    TDataConvertView* FView;
};
