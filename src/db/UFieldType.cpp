/*
 * Converts field kinds to and from their enumerator names through one array indexed by the enum's
 * value. The static_assert ties the array's length to ftSingle, the last kind, and the names must
 * follow the enum's order.
 */
#include "UFieldType.h"

#include <array>

namespace {
constexpr std::array<const char*, 52> Names = {
    "ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord", "ftBoolean", "ftFloat",
    "ftCurrency", "ftBCD", "ftDate", "ftTime", "ftDateTime", "ftBytes", "ftVarBytes",
    "ftAutoInc", "ftBlob", "ftMemo", "ftGraphic", "ftFmtMemo", "ftParadoxOle", "ftDBaseOle",
    "ftTypedBinary", "ftCursor", "ftFixedChar", "ftWideString", "ftLargeint", "ftADT",
    "ftArray", "ftReference", "ftDataSet", "ftOraBlob", "ftOraClob", "ftVariant",
    "ftInterface", "ftIDispatch", "ftGuid", "ftTimeStamp", "ftFMTBcd", "ftFixedWideChar",
    "ftWideMemo", "ftOraTimeStamp", "ftOraInterval", "ftLongWord", "ftShortint", "ftByte",
    "ftExtended", "ftConnection", "ftParams", "ftStream", "ftTimeStampOffset", "ftObject",
    "ftSingle"};
// A kind appended after ftSingle without a name fails to compile; a reordering does not, so both
// lists must be kept in step by hand.
static_assert(Names.size() == static_cast<size_t>(TFieldType::ftSingle) + 1);
} // namespace

QString FieldTypeName(TFieldType type) {
    auto index = static_cast<size_t>(type);
    // An out-of-range value reads as "ftUnknown" instead of indexing outside the array.
    return QString::fromLatin1(index < Names.size() ? Names[index] : Names[0]);
}

// Exact and case-sensitive: "ftstring" gives ftUnknown.
TFieldType FieldTypeFromName(const QString& name) {
    for (size_t i = 0; i < Names.size(); ++i)
        if (name == QLatin1String(Names[i]))
            return static_cast<TFieldType>(i);
    return TFieldType::ftUnknown;
}
