/*
 * Default outputer: Reset does nothing, and each output line is appended to the output file.
 */
#include "engine/UOutputer.h"

#include "app/UFileLogAppender.h"

void TOutputer::Reset() {}

void TOutputer::Output(const QString& text) {
    AppendLogLine(FOutputFile, text);
}
