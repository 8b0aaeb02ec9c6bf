/*
 * Runs the model's refresh and logs any standard exception at debug level, with the model's class
 * name, instead of letting it end the load.
 */
#include "session/USessionRefresh.h"

#include "app/ULogger.h"
#include "engine/UExceptionMessage.h"
#include "session/UDataConvertModel.h"

void RefreshAfterLoad(TDataConvertModel& model) {
    try {
        model.Refresh();
    } catch (const std::exception& error) {
        TLog::GetLogger().Debug(model.ClassName() + QStringLiteral(".Refresh after loading: ") +
                                ExceptionMessage(error));
    }
}
