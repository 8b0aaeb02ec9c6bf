#pragma once

#include "db/UFieldType.h"

#include <QString>
#include <libpq-fe.h>
#include <unordered_map>
#include <vector>

class TPgConnection;

// The field kind of a built-in type by its OID (arrays of built-in types
// included); ftUnknown for any other OID.
TFieldType PgBuiltinFieldKind(Oid type);
// The catalog name of a built-in type ("int4", "_int4"); empty for any other OID.
QString PgBuiltinTypeName(Oid type);

// Field kinds of result columns for one session: built-in types from the table,
// all others (enums, domains, composites, ranges, extension types) looked up once
// in the catalog and remembered until the session closes.
class TPgTypeCache {
public:
    std::vector<TFieldType> Kinds(TPgConnection& connection, const std::vector<Oid>& types);
    void Clear() { FKinds.clear(); }

private:
    void Resolve(TPgConnection& connection, const std::vector<Oid>& types);
    std::unordered_map<Oid, TFieldType> FKinds;
};
