#pragma once

#include "engine/UOutputer.h"

class TConvertStatus;

// An outputer that listens to a converter's status. Bind again after SetStatus.
class TConvertOutputer : public TOutputer {
public:
    // Points the status's five events at this outputer's handlers.
    void Bind() override;
    virtual void HandleError(const TConvertStatus& status) = 0;
    virtual void HandleStop(const TConvertStatus& status) = 0;
    virtual void HandleStart(const TConvertStatus& status) = 0;
    virtual void HandleEnd(const TConvertStatus& status) = 0;
    virtual void HandleProgress(const TConvertStatus& status) = 0;

    TConvertStatus* Status() const { return FStatus; }
    void SetStatus(TConvertStatus* status) { FStatus = status; }

private:
    TConvertStatus* FStatus = nullptr;
};
