/*
 * Writes and reads PostgreSQL's binary COPY stream: a fixed header and trailer, and field counts
 * and length-prefixed fields stored big-endian in a caller's buffer. Rows are parsed back as views
 * into the input. Parsing moves a caller-held position forward and raises TException when a row is
 * cut short. Two helpers run statements on a TPgConnection: one renders binary values as text
 * through a single SELECT, and the other picks the columns whose types may be copied in binary
 * form.
 */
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
    // sizeof counts the literal's terminating zero, which is not sent; the assert keeps HeaderSize
    // in step with the literal.
    static_assert(sizeof(Header) == HeaderSize + 1);
    return {Header, HeaderSize};
}

QByteArrayView BinaryCopyTrailer() {
    // Two bytes only, without the literal's terminating zero.
    return {Trailer, 2};
}

QString BinaryCopySql(const QString& copySql) {
    return copySql + QStringLiteral(" (format binary)");
}

// The caller needs 2 bytes of room at to; the returned pointer is where the first field goes.
char* WriteBinaryCopyRowStart(char* to, int fields) {
    qToBigEndian<qint16>(qint16(fields), to);
    return to + 2;
}

// For "abc" it writes 00 00 00 03 and then the three bytes, and returns to + 7. NULL writes only
// the length -1 and returns to + 4. The copy is skipped for an empty value, whose data pointer may
// be null.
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
    std::vector<std::optional<QByteArrayView>> fields;
    // Fills a fresh vector on each call; the overload below reuses the caller's.
    ParseBinaryCopyRow(data, pos, fields);
    return fields;
}

void ParseBinaryCopyRow(QByteArrayView data, qsizetype& pos,
                        std::vector<std::optional<QByteArrayView>>& fields) {
    // Every read is bounds-checked first: the 2-byte count, each 4-byte length and each value.
    if (pos + 2 > data.size())
        RaiseCut();
    const int count = qFromBigEndian<qint16>(data.data() + pos);
    pos += 2;
    // A negative count, such as the trailer's -1, is refused here rather than taken as an empty
    // row; pos has already moved past it.
    if (count < 0)
        throw TException(QStringLiteral("The binary copy data has no row here"));
    // clear keeps the capacity from the previous row, so reserve only grows it.
    fields.clear();
    fields.reserve(size_t(count));
    for (int f = 0; f < count; ++f) {
        if (pos + 4 > data.size())
            RaiseCut();
        const qint32 length = qFromBigEndian<qint32>(data.data() + pos);
        pos += 4;
        // Any negative length means NULL, and no value bytes follow it.
        if (length < 0) {
            fields.emplace_back(std::nullopt);
            continue;
        }
        if (pos + length > data.size())
            RaiseCut();
        // The view points into data, so it lives only as long as data's bytes do.
        fields.emplace_back(data.sliced(pos, length));
        pos += length;
    }
}

std::vector<std::optional<QString>>
BinaryValuesAsText(TPgConnection& connection, const std::vector<Oid>& types,
                   const std::vector<std::optional<QByteArrayView>>& values) {
    if (types.size() != values.size())
        throw TException(QStringLiteral("%1 values for %2 types").arg(values.size()).arg(types.size()));
    // With no values, no statement runs.
    if (values.empty())
        return {};
    QByteArray sql = "select ";
    std::vector<const char*> data;
    std::vector<int> lengths;
    const std::vector<int> formats(values.size(), 1);
    for (size_t i = 0; i < values.size(); ++i) {
        // Three values give "select $1,$2,$3". Each parameter carries its own type, so the server
        // reads its binary form by that type, and the row comes back in text (result format 0).
        sql += (i ? ",$" : "$") + QByteArray::number(qulonglong(i + 1));
        // libpq takes a pointer for an empty value too; only nullptr means NULL.
        data.push_back(values[i] ? (values[i]->isEmpty() ? "" : values[i]->data()) : nullptr);
        // The length of a NULL is not read; 0 fills its place.
        lengths.push_back(values[i] ? int(values[i]->size()) : 0);
    }
    // Handle first collects any pending command, so this statement can be sent.
    PGconn* handle = connection.Handle();
    if (!handle)
        throw TException(QStringLiteral("The database connection is not open."));
    const TPgResult result = connection.Check(PQexecParams(handle, sql.constData(), int(values.size()),
                                                           types.data(), data.data(), lengths.data(),
                                                           formats.data(), 0));
    std::vector<std::optional<QString>> texts;
    // The statement returns one row with one column per value.
    for (int c = 0; c < result.FieldCount(); ++c)
        texts.push_back(result.IsNull(0, c) ? std::nullopt
                                            : std::optional<QString>(result.Value(0, c)));
    return texts;
}

// Left out: types without send or receive functions (aclitem), object ids (regclass
// and the like), which name other objects in another database, money, whose binary
// form leaves the currency's digits to each server's locale, xml, whose declared
// encoding the target would trust over the bytes' encoding, and every date and time
// where the server does not keep them as integers.
std::vector<Oid> ExactBinaryColumnTypes(TPgConnection& connection, const QString& fullTableName,
                                        const QStringList& columns) {
    // Every column starts at 0. All of them stay 0 when the server does not keep date and time
    // values as integers.
    std::vector<Oid> types(size_t(columns.size()), 0);
    if (connection.ParameterStatus(QStringLiteral("integer_datetimes")) != QLatin1String("on"))
        return types;
    // to_regclass gives NULL for an unknown table, so no rows come back. For arrays, the left join
    // checks the element type as well; for other types e stays NULL and coalesce falls back to the
    // type itself.
    const TPgResult found = connection.Exec(
        QStringLiteral(
            "select a.attname, a.atttypid from pg_catalog.pg_attribute a "
            "join pg_catalog.pg_type t on t.oid = a.atttypid "
            "left join pg_catalog.pg_type e on t.typcategory = 'A' and e.oid = t.typelem "
            "where a.attrelid = to_regclass($1) and a.attnum > 0 and not a.attisdropped "
            "and t.typtype in ('b', 'r', 'm') and t.typsend <> 0 and t.typreceive <> 0 "
            "and coalesce(e.typtype in ('b', 'r', 'm') and e.typsend <> 0 "
            "and e.typreceive <> 0, true) "
            "and pg_catalog.format_type(coalesce(e.oid, t.oid), null) not like 'reg%' "
            "and coalesce(e.oid, t.oid) not in ('pg_catalog.money'::pg_catalog.regtype, "
            "'pg_catalog.xml'::pg_catalog.regtype)"),
        {fullTableName});
    for (int r = 0; r < found.RowCount(); ++r) {
        // Names match exactly. Of duplicate names, only the first is filled, since indexOf finds
        // it first.
        const qsizetype column = columns.indexOf(found.Value(r, 0));
        if (column >= 0)
            types[size_t(column)] = found.Raw(r, 1).toUInt();
    }
    return types;
}

