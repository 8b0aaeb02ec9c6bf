#pragma once

#include <QString>
#include <functional>

// The counters and texts of one item's copy, which the converter fills and the
// outputers and the session executor read.
class TConvertStatus {
public:
    using TEvent = std::function<void(TConvertStatus&)>;

    // Records expected; -1 when they could not be counted.
    int Total = 0;
    // Records converted so far: the current record position less the errors.
    int Current = 0;
    // Records the writer took and did not refuse.
    int Written = 0;
    // Records that failed, each refused record of a batch included.
    int ErrorCount = 0;
    // Target rows that Update and Upsert updated and inserted; -1 when unknown or the
    // load type is another.
    int Updated = -1;
    int Inserted = -1;
    double StartTick = 0;
    double EndTick = 0;
    // Set when the loop stopped itself at the error limit.
    QString StopReason;
    QString LastError;
    QString SourceDesc;
    QString TargetDesc;
    // How the writer reached the target, when it has a choice.
    QString WriteRoad;
    // The user stopped the run before its end.
    bool Stopped = false;
    // The item failed as a whole (it could not start, or finishing the writer failed),
    // so its counts are not the target's.
    bool Failed = false;
    // The writer rolled its work back: the target is as it was before the item.
    bool RolledBack = false;
    // The source's query changed data as it was read, and that change was rolled back
    // because the item did not take every record it read.
    bool SourceRolledBack = false;

    TEvent OnStart;
    TEvent OnEnd;
    TEvent OnError;
    TEvent OnStop;
    TEvent OnProgress;

    // What the log says of an item whose writer rolled its work back.
    static QString RolledBackText() {
        return QStringLiteral("The target table is left as it was: what this item wrote was "
                              "rolled back.");
    }

    // "<u> rows updated, <i> inserted." for Update and Upsert; empty when unknown.
    QString KeyedCountsText() const;

    // What the log says of an item whose source change was rolled back.
    static QString SourceRolledBackText() {
        return QStringLiteral("The source is left as it was: the change its query made as it "
                              "was read was rolled back, as this item did not copy every "
                              "record it read.");
    }

    double Elapsed() const;
    // Every record came through: no error, no stop, no failure.
    bool Succeeded() const;

    void Start();
    void End();
    // A run without errors that ended elsewhere than the count said makes the count.
    void UpdateTotal();
    void FireError() { Fire(OnError); }
    void FireStop() { Fire(OnStop); }
    void FireProgress() { Fire(OnProgress); }

private:
    void Fire(const TEvent& event);
};
