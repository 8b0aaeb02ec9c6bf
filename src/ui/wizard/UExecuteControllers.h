#pragma once

#include "session/UConvertMiscOptions.h"
#include "session/UConvertRowsSelectOptions.h"
#include "ui/wizard/UDataConvertController.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class TConvertMiscUIPackage;
class TConvertRowsSelectView;
class TConvertSession;
class TConvertSessionExecutor;
class TProgressBatchOutputer;
class TProgressConvertOutputer;

class TConvertRowsSelectController
    : public TPartController<TConvertRowsSelectOptions, TConvertRowsSelectView, true> {
public:
    void InitUI() override;
    void SaveOptions() override;
    void LoadOptions() override;
};

// The error limit and the log file of the run.
class TConvertMiscController : public TPartController<TConvertMiscOptions, TDataConvertView, true> {
public:
    // The log file of runs started today: <data folder>/Rowferry/yyyymmdd.log.
    static QString DefaultLogFile();

    void InitUI() override;
    void SaveOptions() override;
    void LoadOptions() override;
    // Empties the file name, with a message, when the file can not be written.
    void CheckLogFile();

private:
    TConvertMiscUIPackage* FPackage = nullptr;
};

// Runs the session on a worker thread with a progress outputer drawing into the page.
class TConvertSessionExecuteController : public TDataConvertController {
public:
    using TFinished = std::function<void(bool succeeded)>;

    TConvertSessionExecuteController();
    ~TConvertSessionExecuteController() override;

    void InitUI() override;
    void SetOptions(TDataConvertModel* options) override;
    void SetSession(TConvertSession* session);
    // Checks both connections and starts the run; finished is called on the window
    // thread when it has ended. False, with nothing started, when a connection is gone.
    bool Execute(TFinished finished);
    void Stop();
    bool IsRunning() const { return FRunning; }
    // Waits for a running copy to end.
    void Wait();

    TConvertSessionExecutor& Executor() const { return *FExecutor; }
    TProgressConvertOutputer& Outputer() const { return *FOutputer; }

protected:
    TConvertSession* Session() const { return FSession; }

private:
    bool CheckConnections();

    std::unique_ptr<TProgressConvertOutputer> FOutputer;
    std::unique_ptr<TConvertSessionExecutor> FExecutor;
    TConvertSession* FSession = nullptr;
    bool FRunning = false;
    QPointer<QWidget> FOutputBox; // on the convert page, whose title shows a stop
    QString FTitleBeforeStop;
};

class TNItemConvertSessionExecuteController : public TConvertSessionExecuteController {
public:
    TNItemConvertSessionExecuteController();
    ~TNItemConvertSessionExecuteController() override;
    void InitUI() override;

private:
    std::unique_ptr<TProgressBatchOutputer> FBatchOutputer;
};
