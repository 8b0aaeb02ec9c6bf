/*
 * Once the session exists, this sets its destination options to a shared destination.
 */
#include "ui/wizard/UNTo1Wizard.h"

#include "session/UConvertSession.h"
#include "session/UDestOptions.h"
#include "session/UDestSetOptions.h"

void TNTo1Wizard::AfterCreateSession() {
    FSession->DestSetOptions().DestOptions().SharedDestination = true;
}
