/*
 * Points a converter status's events at this outputer's handlers through lambdas that capture
 * this, so the status calls into this outputer until it is bound again.
 */
#include "engine/UConvertOutputer.h"

#include "engine/UConvertStatus.h"

void TConvertOutputer::Bind() {
    if (!FStatus)
        return;
    FStatus->OnError = [this](TConvertStatus& status) { HandleError(status); };
    FStatus->OnStop = [this](TConvertStatus& status) { HandleStop(status); };
    FStatus->OnStart = [this](TConvertStatus& status) { HandleStart(status); };
    FStatus->OnEnd = [this](TConvertStatus& status) { HandleEnd(status); };
    FStatus->OnProgress = [this](TConvertStatus& status) { HandleProgress(status); };
}
