#include "platform/UPgBinaryCopy.h"

#include "app/UException.h"
#include "platform/UPgConnection.h"
#include "platform/UPgResult.h"

#include <QtEndian>
#include <cstring>

namespace {
constexpr char Header[] = "PGCOPY\n\377\r\n\0\0\0\0\0\0\0\0\0";
constexpr qsizetype HeaderSize = 19;
constexpr char Trailer[] = "\377\377";

[[noreturn]] void RaiseCut() {
    throw TException(QStringLiteral("The binary copy data ends in the middle of a row"));
}
} // namespace

QByteArrayView BinaryCopyHeader() {
    static_assert(sizeof(Header) == HeaderSize + 1);
    return {Header, HeaderSize};
}

QByteArrayView BinaryCopyTrailer() {
    return {Trailer, 2};
}

QString BinaryCopySql(const QString& copySql) {
    return copySql + QStringLiteral(" (format binary)");
}

char* WriteBinaryCopyRowStart(char* to, int fields) {
    qToBigEndian<qint16>(qint16(fields), to);
    return to + 2;
}

char* WriteBinaryCopyField(char* to, std::optional<QByteArrayView> value) {
    if (!value) {
        qToBigEndian<qint32>(-1, to);
        return to + 4;
    }
    qToBigEndian<qint32>(qint32(value->size()), to);
    if (!value->isEmpty())
        std::memcpy(to + 4, value->data(), size_t(value->size()));
    return to + 4 + value->size();
}

std::vector<std::optional<QByteArrayView>> ParseBinaryCopyRow(QByteArrayView data, qsizetype& pos) {
    if (pos + 2 > data.size())
        RaiseCut();
    const int count = qFromBigEndian<qint16>(data.data() + pos);
    pos += 2;
    if (count < 0)
        throw TException(QStringLiteral("The binary copy data has no row here"));
    std::vector<std::optional<QByteArrayView>> fields;
    fields.reserve(size_t(count));
    for (int f = 0; f < count; ++f) {
        if (pos + 4 > data.size())
            RaiseCut();
        const qint32 length = qFromBigEndian<qint32>(data.data() + pos);
        pos += 4;
        if (length < 0) {
            fields.emplace_back(std::nullopt);
            continue;
        }
        if (pos + length > data.size())
            RaiseCut();
        fields.emplace_back(data.sliced(pos, length));
        pos += length;
    }
    return fields;
}

std::vector<std::optional<QString>>
BinaryValuesAsText(TPgConnection& connection, const std::vector<Oid>& types,
                   const std::vector<std::optional<QByteArrayView>>& values) {
    if (types.size() != values.size())
        throw TException(QStringLiteral("%1 values for %2 types").arg(values.size()).arg(types.size()));
    if (values.empty())
        return {};
    QByteArray sql = "select ";
    std::vector<const char*> data;
    std::vector<int> lengths;
    const std::vector<int> formats(values.size(), 1);
    for (size_t i = 0; i < values.size(); ++i) {
        sql += (i ? ",$" : "$") + QByteArray::number(qulonglong(i + 1));
        // libpq takes a pointer for an empty value too; only nullptr means NULL.
        data.push_back(values[i] ? (values[i]->isEmpty() ? "" : values[i]->data()) : nullptr);
        lengths.push_back(values[i] ? int(values[i]->size()) : 0);
    }
    PGconn* handle = connection.Handle();
    if (!handle)
        throw TException(QStringLiteral("The database connection is not open."));
    const TPgResult result = connection.Check(PQexecParams(handle, sql.constData(), int(values.size()),
                                                           types.data(), data.data(), lengths.data(),
                                                           formats.data(), 0));
    std::vector<std::optional<QString>> texts;
    for (int c = 0; c < result.FieldCount(); ++c)
        texts.push_back(result.IsNull(0, c) ? std::nullopt
                                            : std::optional<QString>(result.Value(0, c)));
    return texts;
}
