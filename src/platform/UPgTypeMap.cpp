#include "UPgTypeMap.h"

#include "platform/UPgConnection.h"

#include <QStringList>
#include <array>

// Every value travels as text, so a kind says what the text means and how large
// it may grow, never how it is stored:
// - numeric is ftFMTBcd: an exact decimal of any size, which no code reads through a binary number;
// - text is ftMemo (unbounded text), varchar and name ftWideString, bpchar ftFixedChar;
// - timestamp is ftTimeStamp and timestamptz ftTimeStampOffset, which keep fractions and the
// offset;
// - bit and varbit are ftString: their text is a row of 0 and 1, not bytes;
// - interval, network, geometric, range and other structured types are ftString;
// - json, jsonb, xml, tsvector and catalog texts are ftMemo;
// - every array type is ftArray.
namespace {

struct TBuiltinType {
    Oid Type;
    Oid ArrayType; // 0 when the type has no array type
    const char* Name;
    TFieldType Kind;
};

using enum TFieldType;
constexpr std::array<TBuiltinType, 96> BuiltinTypes = {{
    {16, 1000, "bool", ftBoolean},
    {17, 1001, "bytea", ftBlob},
    {18, 1002, "char", ftString},
    {19, 1003, "name", ftWideString},
    {20, 1016, "int8", ftLargeint},
    {21, 1005, "int2", ftSmallint},
    {22, 1006, "int2vector", ftString},
    {23, 1007, "int4", ftInteger},
    {24, 1008, "regproc", ftString},
    {25, 1009, "text", ftMemo},
    {26, 1028, "oid", ftLongWord},
    {27, 1010, "tid", ftString},
    {28, 1011, "xid", ftString},
    {29, 1012, "cid", ftString},
    {30, 1013, "oidvector", ftString},
    {114, 199, "json", ftMemo},
    {142, 143, "xml", ftMemo},
    {194, 0, "pg_node_tree", ftMemo},
    {600, 1017, "point", ftString},
    {601, 1018, "lseg", ftString},
    {602, 1019, "path", ftString},
    {603, 1020, "box", ftString},
    {604, 1027, "polygon", ftString},
    {628, 629, "line", ftString},
    {650, 651, "cidr", ftString},
    {700, 1021, "float4", ftSingle},
    {701, 1022, "float8", ftFloat},
    {705, 0, "unknown", ftString},
    {718, 719, "circle", ftString},
    {774, 775, "macaddr8", ftString},
    {790, 791, "money", ftCurrency},
    {829, 1040, "macaddr", ftString},
    {869, 1041, "inet", ftString},
    {1033, 1034, "aclitem", ftString},
    {1042, 1014, "bpchar", ftFixedChar},
    {1043, 1015, "varchar", ftWideString},
    {1082, 1182, "date", ftDate},
    {1083, 1183, "time", ftTime},
    {1114, 1115, "timestamp", ftTimeStamp},
    {1184, 1185, "timestamptz", ftTimeStampOffset},
    {1186, 1187, "interval", ftString},
    {1266, 1270, "timetz", ftTime},
    {1560, 1561, "bit", ftString},
    {1562, 1563, "varbit", ftString},
    {1700, 1231, "numeric", ftFMTBcd},
    {1790, 2201, "refcursor", ftString},
    {2202, 2207, "regprocedure", ftString},
    {2203, 2208, "regoper", ftString},
    {2204, 2209, "regoperator", ftString},
    {2205, 2210, "regclass", ftString},
    {2206, 2211, "regtype", ftString},
    {2249, 2287, "record", ftMemo},
    {2275, 1263, "cstring", ftString},
    {2278, 0, "void", ftString},
    {2950, 2951, "uuid", ftGuid},
    {2970, 2949, "txid_snapshot", ftString},
    {3220, 3221, "pg_lsn", ftString},
    {3361, 0, "pg_ndistinct", ftMemo},
    {3402, 0, "pg_dependencies", ftMemo},
    {3614, 3643, "tsvector", ftMemo},
    {3615, 3645, "tsquery", ftMemo},
    {3642, 3644, "gtsvector", ftString},
    {3734, 3735, "regconfig", ftString},
    {3769, 3770, "regdictionary", ftString},
    {3802, 3807, "jsonb", ftMemo},
    {3904, 3905, "int4range", ftString},
    {3906, 3907, "numrange", ftString},
    {3908, 3909, "tsrange", ftString},
    {3910, 3911, "tstzrange", ftString},
    {3912, 3913, "daterange", ftString},
    {3926, 3927, "int8range", ftString},
    {4072, 4073, "jsonpath", ftString},
    {4089, 4090, "regnamespace", ftString},
    {4096, 4097, "regrole", ftString},
    {4191, 4192, "regcollation", ftString},
    {4451, 6150, "int4multirange", ftString},
    {4532, 6151, "nummultirange", ftString},
    {4533, 6152, "tsmultirange", ftString},
    {4534, 6153, "tstzmultirange", ftString},
    {4535, 6155, "datemultirange", ftString},
    {4536, 6157, "int8multirange", ftString},
    {4600, 0, "pg_brin_bloom_summary", ftMemo},
    {4601, 0, "pg_brin_minmax_multi_summary", ftMemo},
    {5017, 0, "pg_mcv_list", ftMemo},
    {5038, 5039, "pg_snapshot", ftString},
    {5069, 271, "xid8", ftString},
    {32, 0, "pg_ddl_command", ftString},
    {2276, 0, "any", ftString},
    {2277, 0, "anyarray", ftArray},
    {2283, 0, "anyelement", ftString},
    {2776, 0, "anynonarray", ftString},
    {3500, 0, "anyenum", ftString},
    {3831, 0, "anyrange", ftString},
    {4537, 0, "anymultirange", ftString},
    {5077, 0, "anycompatible", ftString},
    {5078, 0, "anycompatiblearray", ftArray},
}};

struct TBuiltinEntry {
    const TBuiltinType* Type;
    bool IsArray;
};

const std::unordered_map<Oid, TBuiltinEntry>& BuiltinIndex() {
    static const auto index = [] {
        std::unordered_map<Oid, TBuiltinEntry> map;
        for (const auto& type : BuiltinTypes) {
            map.emplace(type.Type, TBuiltinEntry{&type, false});
            if (type.ArrayType)
                map.emplace(type.ArrayType, TBuiltinEntry{&type, true});
        }
        return map;
    }();
    return index;
}

// Kind of a type that is not built in, from its catalog class.
TFieldType CatalogKind(QChar typeType, QChar category) {
    if (category == u'A')
        return ftArray;
    if (typeType == u'e')
        return ftWideString;
    if (typeType == u'r' || typeType == u'm' || typeType == u'p')
        return ftString;
    return ftMemo; // composites and extension types: text of any length
}

} // namespace

TFieldType PgBuiltinFieldKind(Oid type) {
    const auto& index = BuiltinIndex();
    auto it = index.find(type);
    if (it == index.end())
        return ftUnknown;
    return it->second.IsArray ? ftArray : it->second.Type->Kind;
}

QString PgBuiltinTypeName(Oid type) {
    const auto& index = BuiltinIndex();
    auto it = index.find(type);
    if (it == index.end())
        return {};
    return (it->second.IsArray ? QStringLiteral("_") : QString()) +
           QLatin1String(it->second.Type->Name);
}

std::vector<TFieldType> TPgTypeCache::Kinds(TPgConnection& connection,
                                            const std::vector<Oid>& types) {
    std::vector<Oid> unknown;
    for (Oid type : types)
        if (PgBuiltinFieldKind(type) == ftUnknown && !FKinds.contains(type))
            unknown.push_back(type);
    if (!unknown.empty())
        Resolve(connection, unknown);

    std::vector<TFieldType> kinds;
    kinds.reserve(types.size());
    for (Oid type : types) {
        TFieldType kind = PgBuiltinFieldKind(type);
        if (kind == ftUnknown) {
            auto it = FKinds.find(type);
            kind = it == FKinds.end() ? ftUnknown : it->second;
        }
        kinds.push_back(kind);
    }
    return kinds;
}

// One catalog round trip for all new types; a domain takes the kind of its base type.
void TPgTypeCache::Resolve(TPgConnection& connection, const std::vector<Oid>& types) {
    QStringList oids;
    for (Oid type : types)
        oids << QString::number(type);
    TPgResult rows = connection.Exec(
        QStringLiteral("WITH RECURSIVE chain(asked, current) AS ("
                       " SELECT t.oid, t.oid FROM pg_catalog.pg_type t"
                       "  WHERE t.oid = ANY($1::pg_catalog.oid[])"
                       " UNION ALL"
                       " SELECT c.asked, t.typbasetype FROM chain c"
                       "  JOIN pg_catalog.pg_type t ON t.oid = c.current WHERE t.typtype = 'd')"
                       " SELECT c.asked, t.oid, t.typtype, t.typcategory FROM chain c"
                       "  JOIN pg_catalog.pg_type t ON t.oid = c.current WHERE t.typtype <> 'd'"),
        {QLatin1Char('{') + oids.join(QLatin1Char(',')) + QLatin1Char('}')});
    for (Oid type : types)
        FKinds[type] = ftUnknown;
    for (int row = 0; row < rows.RowCount(); ++row) {
        Oid asked = rows.Raw(row, 0).toUInt();
        Oid base = rows.Raw(row, 1).toUInt();
        TFieldType kind = PgBuiltinFieldKind(base);
        if (kind == ftUnknown)
            kind = CatalogKind(rows.Value(row, 2).front(), rows.Value(row, 3).front());
        FKinds[asked] = kind;
    }
}
