/*
 * Backs the INI interface with a cached TIniDocument: Document stats the file and reparses only
 * when the stamp changes, writers copy the document, change the copy and hand it to Save, and
 * WriteFile encodes it back in the encoding it was read in. BeginUpdate and EndUpdate keep a
 * nesting depth; while it is above zero, reads use the cache without looking at the disk and Save
 * only marks it dirty, so EndUpdate writes once.
 */
#include "platform/UIniFile.h"

#include "app/UException.h"
#include "platform/UIniDocument.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <sys/stat.h>

namespace {

enum class TTextEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE };

// What tells whether the file changed since it was last read. A rewrite makes a
// new file (new inode), so even a change within the clock's resolution shows.
struct TFileStamp {
    bool Exists = false;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Time{};
    bool operator==(const TFileStamp& other) const {
        return Exists == other.Exists && Inode == other.Inode && Size == other.Size &&
               Time.tv_sec == other.Time.tv_sec && Time.tv_nsec == other.Time.tv_nsec;
    }
};

TFileStamp StampOf(const QString& fileName) {
    // A failed stat, as for a missing file, gives the default stamp, so two looks at a missing
    // file compare equal.
    struct stat info {};
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0)
        return {};
    return {true, info.st_ino, info.st_size, info.st_mtim};
}

TTextEncoding DetectEncoding(const QByteArray& bytes) {
    // Only the byte-order mark decides; text without one is read as UTF-8.
    if (bytes.startsWith("\xFF\xFE"))
        return TTextEncoding::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return TTextEncoding::Utf16BE;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return TTextEncoding::Utf8Bom;
    return TTextEncoding::Utf8;
}

QStringConverter::Encoding ConverterOf(TTextEncoding encoding) {
    switch (encoding) {
    case TTextEncoding::Utf16LE:
        return QStringConverter::Utf16LE;
    case TTextEncoding::Utf16BE:
        return QStringConverter::Utf16BE;
    default:
        return QStringConverter::Utf8;
    }
}

QString Decode(const QByteArray& bytes, TTextEncoding encoding) {
    // The mark is skipped by its length: three bytes for UTF-8, two for either UTF-16.
    const qsizetype bomSize = encoding == TTextEncoding::Utf8      ? 0
                              : encoding == TTextEncoding::Utf8Bom ? 3
                                                                   : 2;
    QStringDecoder decoder(ConverterOf(encoding), QStringConverter::Flag::Stateless);
    return decoder.decode(QByteArrayView(bytes).sliced(bomSize));
}

QByteArray Encode(const QString& text, TTextEncoding encoding) {
    // Every encoding but plain UTF-8 writes its byte-order mark back, so a file keeps the form it
    // had when read.
    const bool withBom = encoding != TTextEncoding::Utf8;
    QStringEncoder encoder(ConverterOf(encoding), withBom ? QStringConverter::Flag::WriteBom
                                                          : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

QString Unquoted(const QString& value) {
    // Example: "\"abc\"" gives abc and "''" gives empty text, while "\"abc'" and a lone quote stay
    // as they are.
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

struct TIniFile::TCache {
    TFileStamp Stamp;
    TTextEncoding Encoding = TTextEncoding::Utf8;
    TIniDocument Doc;
    bool Loaded = false;
    int UpdateDepth = 0;
    bool Dirty = false; // changes held back by an update
};

TIniFile::TIniFile(QString fileName) : FFileName(std::move(fileName)), FCache(new TCache) {}

TIniFile::~TIniFile() = default;

const TIniDocument& TIniFile::Document() const {
    // During an update the cache holds the current state, unsaved changes included, so the disk is
    // not looked at.
    if (FCache->Loaded && FCache->UpdateDepth > 0)
        return FCache->Doc;
    const TFileStamp stamp = StampOf(FFileName);
    if (FCache->Loaded && stamp == FCache->Stamp)
        return FCache->Doc;
    // FCache is a pointer, so this const method can replace the cache; the update depth is carried
    // into the fresh cache.
    TCache fresh;
    fresh.Stamp = stamp;
    fresh.Loaded = true;
    // A missing file leaves the document empty and the encoding UTF-8, so the first write creates
    // a file without a byte-order mark.
    if (stamp.Exists) {
        QFile file(FFileName);
        if (!file.open(QIODevice::ReadOnly))
            throw TException(
                QStringLiteral("Cannot read \"%1\": %2").arg(FFileName, file.errorString()));
        const QByteArray bytes = file.readAll();
        fresh.Encoding = DetectEncoding(bytes);
        fresh.Doc = TIniDocument::Parse(Decode(bytes, fresh.Encoding));
    }
    fresh.UpdateDepth = FCache->UpdateDepth;
    *FCache = std::move(fresh);
    return FCache->Doc;
}

void TIniFile::Save(const TIniDocument& doc) {
    FCache->Doc = doc;
    if (FCache->UpdateDepth > 0)
        FCache->Dirty = true;
    else
        WriteFile();
}

void TIniFile::WriteFile() {
    QSaveFile file(FFileName);
    // QSaveFile writes a temporary file and renames it on commit; the fallback writes in place
    // when that temporary file cannot be made.
    file.setDirectWriteFallback(true);
    const QByteArray bytes = Encode(FCache->Doc.ToText(), FCache->Encoding);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        FCache->Loaded = false; // what is on disk counts again
        throw TException(
            QStringLiteral("Cannot write \"%1\": %2").arg(FFileName, file.errorString()));
    }
    // Taking the stamp after the write keeps the next read from reparsing the file just written.
    FCache->Stamp = StampOf(FFileName);
}

void TIniFile::BeginUpdate() {
    Document(); // the state that the update starts from
    ++FCache->UpdateDepth;
}

void TIniFile::EndUpdate() {
    // An EndUpdate without a BeginUpdate does nothing, inner levels only count down, and an outer
    // level without changes skips the write.
    if (FCache->UpdateDepth == 0 || --FCache->UpdateDepth > 0 || !FCache->Dirty)
        return;
    // Dirty is cleared before writing, so a failed write leaves no change queued, and the cache is
    // then read again from disk.
    FCache->Dirty = false;
    WriteFile();
}

QString TIniFile::ReadString(const QString& section, const QString& key,
                             const QString& defaultValue) const {
    const std::optional<QString> value = Document().Value(section, key);
    return value ? Unquoted(*value) : defaultValue;
}

std::optional<int> TIniFile::ParseInteger(const QString& text) {
    QStringView digits(text);
    bool negative = false;
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
        negative = digits.front() == QLatin1Char('-');
        digits = digits.mid(1);
    }
    // Example: "-$10" takes the sign, then "$" sets base 16, giving 16 and then -16.
    int base = 10;
    if (digits.startsWith(QLatin1Char('$'))) {
        base = 16;
        digits = digits.mid(1);
    } else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits = digits.mid(2);
    }
    if (digits.isEmpty())
        return std::nullopt;
    // Every character must be a digit of the base, so spaces, "1.5" or "1e3" give nullopt.
    for (const QChar c : digits) {
        const bool decimal = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool hex = (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!decimal && !(base == 16 && hex))
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong magnitude = digits.toLongLong(&ok, base);
    if (!ok || magnitude < 0)
        return std::nullopt;
    if (base == 16 && magnitude <= 0xFFFFFFFFLL) {
        // Hexadecimal text names the 32 bits of the number, so $FFFFFFFF is -1.
        const int bits = int(quint32(magnitude));
        return negative ? -bits : bits;
    }
    const qlonglong value = negative ? -magnitude : magnitude;
    // Decimal text must fit in int, "2147483648" giving nullopt; hexadecimal beyond 32 bits always
    // gives nullopt.
    if (base != 10 || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return int(value);
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    return ParseInteger(ReadString(section, key, QString())).value_or(defaultValue);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    // The default passes as 1 or 0; text such as "true" is no integer and falls back to the
    // default, while "-1" reads as true.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    // The copy is saved only when SetValue succeeds, so a refused entry leaves the cache as it
    // was.
    TIniDocument doc = Document();
    doc.SetValue(section, key, value);
    Save(doc);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList TIniFile::ReadSections() const {
    return Document().Sections();
}

QStringList TIniFile::ReadSection(const QString& section) const {
    return Document().Keys(section);
}

bool TIniFile::SectionExists(const QString& section) const {
    return Document().HasSection(section);
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
    return Document().Value(section, key).has_value();
}

void TIniFile::EraseSection(const QString& section) {
    TIniDocument doc = Document();
    if (doc.EraseSection(section))
        Save(doc);
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
    TIniDocument doc = Document();
    if (doc.DeleteKey(section, key))
        Save(doc);
}
