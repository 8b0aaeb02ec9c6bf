#include "session/USharedDestinationWriter.h"

void TSharedDestinationWriter::BeforeWork() {
    FInner->BeforeWork();
    FStarted = true;
    FFinished = false;
}

void TSharedDestinationWriter::AfterWork() {
    // Finished even when finishing fails: the writer is not asked twice.
    FFinished = true;
    FInner->AfterWork();
}

void TSharedDestinationWriter::AbandonWork() {
    FFinished = true;
    FInner->AbandonWork();
}

void TSharedDestinationWriter::StopWork() {
    FFinished = true;
    FInner->StopWork();
}
