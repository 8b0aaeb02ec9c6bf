/*
 * Holds the process-wide factory for create-table dialogs and makes commands through it.
 */
#include "db/UCreateTableCommand.h"

#include "app/UException.h"

namespace {
// A function-local static, so it exists whenever SetMaker is first called, even during start-up.
TCreateTableCommand::TMaker& Maker() {
    static TCreateTableCommand::TMaker maker;
    return maker;
}
} // namespace

void TCreateTableCommand::SetMaker(TMaker maker) {
    Maker() = std::move(maker);
}

std::unique_ptr<TCreateTableCommand> TCreateTableCommand::New() {
    // An empty maker means none was set, as in a command-line run.
    if (!Maker())
        throw TException(QStringLiteral("Tables are designed in the window; a command-line run "
                                        "has no create-table dialog."));
    return Maker()();
}
