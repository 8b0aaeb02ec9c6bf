/*
 * Validates files named on the command line before any work starts and raises a TException at the
 * first problem found. CheckTextFile reads the whole file and decodes it by its byte-order mark
 * when there is one, else as UTF-8. CheckSessionNumbers loads the option objects of every section
 * other than the logon sections, only so that bad numbers raise.
 */
#include "app/UCmdLineFileCheck.h"

#include "app/UException.h"
#include "app/UMyIniFile.h"
#include "session/UConvertMiscOptions.h"
#include "session/UConvertRowsSelectOptions.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {
constexpr qint64 MaxTextBytes = 64 * 1024 * 1024;
} // namespace

void CheckTextFile(const QString& fileName, const QString& what) {
    auto fail = [&](const QString& why) {
        throw TException(what + QStringLiteral(": ") + fileName + why);
    };
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.exists())
        fail(QStringLiteral(" not exists."));
    if (!info.isFile())
        fail(QStringLiteral(" is not a regular file."));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral(" can not be read: ") + file.errorString());
    // The size is checked before readAll, so a file over the 64 MiB cap is never loaded.
    if (file.size() > MaxTextBytes)
        fail(QStringLiteral(" is too large for a text file of this kind."));
    const QByteArray bytes = file.readAll();
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes);
    // Any mark other than UTF-8 is taken as UTF-16, whose bytes may contain zeros. For UTF-8, a
    // single zero byte rejects the file.
    const bool utf16 = marked && *marked != QStringConverter::Utf8;
    QStringDecoder decoder(marked.value_or(QStringConverter::Utf8));
    const QString text = decoder.decode(bytes);
    if (decoder.hasError() || (!utf16 && bytes.contains('\0')) || text.contains(QChar(0)))
        fail(QStringLiteral(" is not a text file (UTF-8, or UTF-16 with a byte-order mark)."));
    // A file holding only whitespace counts as empty.
    if (text.trimmed().isEmpty())
        fail(QStringLiteral(" is empty."));
}

void CheckSessionNumbers(const QString& fileName) {
    const TMyIniFile ini(fileName);
    for (const QString& section : ini.ReadSections()) {
        if (section.compare(QLatin1String("SourceDB"), Qt::CaseInsensitive) == 0 ||
            section.compare(QLatin1String("TargetDB"), Qt::CaseInsensitive) == 0)
            continue;
        // The loaded options are thrown away; the loads run only for the exceptions they raise.
        TConvertRowsSelectOptions().LoadFromFile(fileName, section);
        TConvertMiscOptions().LoadFromFile(fileName, section);
    }
}
