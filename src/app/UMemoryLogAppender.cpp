/*
 * Keeps log lines as one growing text, trimmed from the front to a size limit, and supplies the
 * process's single debug log with a fixed limit.
 */
#include "app/UMemoryLogAppender.h"

#include <algorithm>

namespace {
constexpr int DebugLogLimit = 524288;
// The limit is checked only every this many appends, so the text is not joined per message.
constexpr int AppendsBetweenChecks = 1000;
const QString Ellipsis = QStringLiteral("......");
} // namespace

TMemoryLogAppender::TMemoryLogAppender(unsigned threshold, int sizeLimit) : FSizeLimit(sizeLimit) {
    SetThreshold(threshold);
}

TMemoryLogAppender::~TMemoryLogAppender() {
    TLog::RemoveAppender(this);
}

void TMemoryLogAppender::Append(const QString& text) {
    // Each line is the time stamp, a tab, the tagged text and CR LF.
    FText += LogTimeStamp() + QLatin1Char('\t') + text + QStringLiteral("\r\n");
    ApplyLimit();
}

void TMemoryLogAppender::ApplyLimit() {
    // A limit of zero or less keeps all text.
    if (FSizeLimit <= 0)
        return;
    // The first 1000 appends only count. The 1001st compares the size and resets the count, so the
    // text may run past the limit in between.
    if (FAppendCount < AppendsBetweenChecks) {
        ++FAppendCount;
        return;
    }
    FAppendCount = 0;
    if (FText.size() > FSizeLimit) {
        // Keeps the newest text. With the debug limit 524288, the last 524282 characters stay
        // behind the six dots, 524288 characters in all.
        const qsizetype keep = std::max(0, FSizeLimit - int(Ellipsis.size()));
        FText = Ellipsis + FText.right(keep);
    }
}

TMemoryLogAppender& TDebugHelper::Appender() {
    // Made on first use. Its destructor detaches it from every logger.
    static TMemoryLogAppender appender(LOG_DEBUG, DebugLogLimit);
    return appender;
}

QString TDebugHelper::GetLogText() {
    return Appender().GetText();
}

void TDebugHelper::ClearLog() {
    Appender().Clear();
}
