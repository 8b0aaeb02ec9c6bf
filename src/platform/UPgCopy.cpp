#include "UPgCopy.h"

#include "app/UException.h"
#include "platform/UPgConnection.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr qsizetype FlushSize = 64 * 1024;

// Runs the COPY statement and checks that the server now waits for the wanted direction.
void StartCopy(TPgConnection& connection, const QString& copySql, ExecStatusType wanted,
               const char* expected) {
    PGconn* conn = connection.Handle();
    if (!conn)
        throw TException(QStringLiteral("The database connection is not open."));
    PGresult* started = PQexec(conn, copySql.toUtf8().constData());
    if (PQresultStatus(started) == wanted) {
        PQclear(started);
        return;
    }
    // Raises the server's message, or ends a copy of the other direction and raises.
    connection.Check(started);
    throw TException(
        QStringLiteral("Not a %1 statement: %2").arg(QLatin1String(expected), copySql));
}

// One byte in the text format: backslash and the characters that end a field or a
// line are escaped.
char* WriteCopyByte(char* to, char c) {
    switch (c) {
    case '\\': *to++ = '\\'; *to++ = '\\'; break;
    case '\t': *to++ = '\\'; *to++ = 't'; break;
    case '\n': *to++ = '\\'; *to++ = 'n'; break;
    case '\r': *to++ = '\\'; *to++ = 'r'; break;
    default: *to++ = c;
    }
    return to;
}

void AppendCopyBytes(QByteArray& out, QByteArrayView text) {
    const qsizetype start = out.size();
    out.resize(start + 2 * text.size());
    out.truncate(WriteCopyBytes(out.data() + start, text) - out.data());
}

// After the end of a copy: the final status, then nothing more. Raises the
// server's message when the copy failed.
qint64 CollectResults(PGconn* conn) {
    QString error, state;
    qint64 rows = 0;
    while (PGresult* raw = PQgetResult(conn)) {
        TPgResult result(raw);
        if (result.Status() == PGRES_COMMAND_OK) {
            rows = result.RowsAffected();
        } else if (error.isEmpty()) {
            error = PgResultMessage(raw, conn);
            state = QString::fromLatin1(PQresultErrorField(raw, PG_DIAG_SQLSTATE));
        }
    }
    if (!error.isEmpty())
        throw TException(error, state);
    return rows;
}

} // namespace

TPgCopyIn::TPgCopyIn(TPgConnection& connection, const QString& copySql)
    : TPgCopyInput(FlushSize), FConnection(connection) {
    StartCopy(connection, copySql, PGRES_COPY_IN, "COPY FROM STDIN");
    FActive = true;
}

TPgCopyIn::~TPgCopyIn() {
    if (FActive)
        Abort(QStringLiteral("the copy was left unfinished"));
}

void AppendCopyRow(QByteArray& out, const TPgParams& values) {
    const char* const* data = values.Values();
    for (int i = 0; i < values.Count(); ++i) {
        if (i > 0)
            out.append('\t');
        if (!data[i])
            out.append("\\N", 2);
        else
            AppendCopyBytes(out, QByteArrayView(data[i]));
    }
    out.append('\n');
}

// UTF-16 to UTF-8 and the escapes in one pass, without a temporary. Runs of plain
// ASCII go eight characters at a time.
char* WriteCopyValue(char* to, QStringView value) {
    const char16_t* from = value.utf16();
    const char16_t* end = from + value.size();
    while (from < end) {
#ifdef __SSE2__
        while (end - from >= 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            const __m128i ascii =
                _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(short(0xFF80))),
                                _mm_setzero_si128());
            const __m128i control = _mm_cmplt_epi16(units, _mm_set1_epi16(0x20));
            const __m128i backslash = _mm_cmpeq_epi16(units, _mm_set1_epi16('\\'));
            const __m128i special = _mm_or_si128(_mm_andnot_si128(ascii, _mm_set1_epi16(-1)),
                                                 _mm_or_si128(control, backslash));
            const __m128i packed = _mm_packus_epi16(units, units);
            // Room for three bytes per unit left leaves the whole store in bounds.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to), packed);
            const int mask = _mm_movemask_epi8(special);
            if (mask != 0) {
                // The plain units before the first special one are written already.
                const int plain = __builtin_ctz(unsigned(mask)) / 2;
                to += plain;
                from += plain;
                break;
            }
            to += 8;
            from += 8;
        }
        if (from == end)
            break;
#endif
        const char32_t c = *from++;
        if (c < 0x80) {
            if (c >= 0x20 && c != '\\') {
                *to++ = char(c);
                continue;
            }
            to = WriteCopyByte(to, char(c));
        } else if (c < 0x800) {
            *to++ = char(0xC0 | (c >> 6));
            *to++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && from < end && QChar::isLowSurrogate(*from)) {
            const char32_t u = QChar::surrogateToUcs4(char16_t(c), *from++);
            *to++ = char(0xF0 | (u >> 18));
            *to++ = char(0x80 | ((u >> 12) & 0x3F));
            *to++ = char(0x80 | ((u >> 6) & 0x3F));
            *to++ = char(0x80 | (u & 0x3F));
        } else {
            // A lone surrogate becomes U+FFFD, as QString::toUtf8 makes it.
            const char32_t u = QChar::isSurrogate(c) ? char32_t(0xFFFD) : c;
            *to++ = char(0xE0 | (u >> 12));
            *to++ = char(0x80 | ((u >> 6) & 0x3F));
            *to++ = char(0x80 | (u & 0x3F));
        }
    }
    return to;
}

char* WriteCopyBytes(char* to, QByteArrayView text) {
    const char* from = text.data();
    const char* end = from + text.size();
    while (from < end) {
#ifdef __SSE2__
        while (end - from >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            const __m128i special = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')),
                             _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'))),
                _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                             _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
            const int mask = _mm_movemask_epi8(special);
            if (mask != 0) {
                const int plain = __builtin_ctz(unsigned(mask));
                to += plain;
                from += plain;
                break;
            }
            to += 16;
            from += 16;
        }
        if (from == end)
            break;
#endif
        to = WriteCopyByte(to, *from++);
    }
    return to;
}

void AppendCopyValue(QByteArray& out, QStringView value) {
    const qsizetype start = out.size();
    out.resize(start + CopyValueRoom(value));
    out.truncate(WriteCopyValue(out.data() + start, value) - out.data());
}

std::vector<std::optional<QString>> ParseCopyLine(QByteArrayView line) {
    std::vector<std::optional<QString>> values;
    QByteArray field;
    bool escaped = false;
    auto close = [&] {
        if (field == "\\N" && !escaped)
            values.emplace_back(std::nullopt);
        else
            // Through a view on constData: empty text stays a non-null QString.
            values.emplace_back(QString::fromUtf8(QByteArrayView(field.constData(), field.size())));
        field.clear();
        escaped = false;
    };
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            close();
        } else if (c == '\\' && i + 1 < line.size()) {
            const char next = line[++i];
            if (next == 'N' && field.isEmpty() && (i + 1 == line.size() || line[i + 1] == '\t')) {
                field = "\\N";
                continue;
            }
            escaped = true;
            field.append(next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next);
        } else {
            field.append(c);
        }
    }
    close();
    return values;
}

void TPgCopyInput::PutRow(const TPgParams& values) {
    CheckActive();
    AppendCopyRow(FBlock, values);
    if (FBlock.size() >= FBlockSize)
        BlockFull();
}

void TPgCopyInput::PutData(QByteArrayView data) {
    CheckActive();
    FBlock.append(data);
    if (FBlock.size() >= FBlockSize)
        BlockFull();
}

void TPgCopyInput::CheckActive() const {
    if (!FActive)
        throw TException(QStringLiteral("The copy has already ended."));
}

void TPgCopyIn::BlockFull() {
    Flush();
}

void TPgCopyIn::Flush() {
    if (FBlock.isEmpty())
        return;
    Send(FBlock);
    FBlock.clear();
}

void TPgCopyIn::Send(QByteArrayView data) {
    CheckActive();
    PGconn* conn = FConnection.Handle();
    if (PQputCopyData(conn, data.data(), static_cast<int>(data.size())) != 1) {
        FActive = false;
        QString message = PgResultMessage(nullptr, conn);
        CollectResults(conn); // the server's reason, when it gave one, is the better message
        throw TException(message);
    }
}

qint64 TPgCopyIn::End() {
    Flush();
    return Finish(nullptr);
}

void TPgCopyIn::Abort(const QString& reason) {
    FBlock.clear();
    if (!FActive)
        return;
    QByteArray text = reason.toUtf8();
    try {
        Finish(text.constData());
    } catch (const TException&) {
        // The server confirms an abort with an error; that is the expected end.
    }
}

qint64 TPgCopyIn::Finish(const char* failReason) {
    CheckActive();
    FActive = false;
    PGconn* conn = FConnection.Handle();
    if (PQputCopyEnd(conn, failReason) != 1) {
        QString message = PgResultMessage(nullptr, conn);
        CollectResults(conn);
        throw TException(message);
    }
    return CollectResults(conn);
}

TPgCopyOut::TPgCopyOut(TPgConnection& connection, const QString& copySql)
    : FConnection(connection) {
    StartCopy(connection, copySql, PGRES_COPY_OUT, "COPY TO STDOUT");
    FActive = true;
}

TPgCopyOut::~TPgCopyOut() {
    if (FActive) {
        FConnection.Cancel();
        try {
            QByteArrayView rest;
            while (GetLine(rest)) {
            }
        } catch (const TException&) {
            // The cancel ends the copy with an error; the connection is idle again.
        }
    }
    FreeLine();
}

bool TPgCopyOut::GetLine(QByteArray& line) {
    QByteArrayView view;
    const bool got = GetLine(view);
    line.resize(0); // keeps the room for the next line
    line.append(view.data(), view.size());
    return got;
}

bool TPgCopyOut::GetLine(QByteArrayView& line) {
    FreeLine();
    line = {};
    if (!FActive)
        return false;
    // The copy is the command in flight; its owner may have marked it pending.
    PGconn* conn = FConnection.PendingHandle();
    int length = PQgetCopyData(conn, &FLine, 0);
    if (length > 0) {
        line = QByteArrayView(FLine, length);
        ++FRows;
        return true;
    }
    FLine = nullptr;
    FActive = false;
    if (length == -2) {
        QString message = PgResultMessage(nullptr, conn);
        CollectResults(conn);
        throw TException(message);
    }
    CollectResults(conn); // -1: the copy is done; its final status may still be an error
    return false;
}

void TPgCopyOut::FreeLine() {
    if (FLine)
        PQfreemem(FLine);
    FLine = nullptr;
}
