/*
 * Turns an encoding name a user gives into a converter name, a byte-order mark and whether the
 * encoding is a Unicode form. Encode passes Unicode forms through unchecked and checks every other
 * encoding by decoding its bytes back, raising on the first character that did not come back the
 * same.
 */
#include "platform/UTextEncoding.h"

#include "app/UException.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

std::optional<TTextEncoding> TTextEncoding::Find(const QString& name) {
    const QString trimmed = name.trimmed();
    auto is = [&](const char* wanted) {
        return trimmed.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0;
    };
    if (trimmed.isEmpty() || is("ANSI"))
        return TTextEncoding("UTF-8", {}, true);
    if (is("UTF-8 + BOM"))
        return TTextEncoding("UTF-8", "\xEF\xBB\xBF", true);
    if (is("Unicode"))
        return TTextEncoding("UTF-16LE", "\xFF\xFE", true);
    if (is("Unicode Big Endian"))
        return TTextEncoding("UTF-16BE", "\xFE\xFF", true);
    const QByteArray codec = trimmed.toLatin1();
    const QStringEncoder encoder(codec.constData());
    if (!encoder.isValid())
        return std::nullopt;
    const QByteArray canonical = encoder.name();
    // A converter whose own name begins with "UTF-" counts as Unicode, so Encode skips its check.
    const bool unicode = canonical.startsWith("UTF-");
    return TTextEncoding(codec, {}, unicode);
}

QByteArray TTextEncoding::Encode(const QString& text) const {
    QStringEncoder encoder(FCodec.constData(), QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    if (FUnicode)
        return bytes;
    // Some converters put "?" in place of what they cannot write without saying so.
    QStringDecoder decoder(FCodec.constData(), QStringConverter::Flag::Stateless);
    const QString back = decoder.decode(bytes);
    if (!encoder.hasError() && back == text)
        return bytes;
    qsizetype at = 0;
    // Example: if "aé€" comes back from latin1 as "aé?", at stops at 2, and the message names "€"
    // as U+20AC; é would print as U+00E9.
    while (at < text.size() && at < back.size() && text[at] == back[at])
        ++at;
    const QString character = at < text.size() ? text.mid(at, text[at].isHighSurrogate() ? 2 : 1)
                                               : QString();
    const uint code = character.isEmpty() ? 0 : character.toUcs4().value(0);
    throw TException(QStringLiteral("The character \"%1\" (U+%2) can not be written in %3.")
                         .arg(character,
                              QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0')),
                              QString::fromLatin1(FCodec)));
}
