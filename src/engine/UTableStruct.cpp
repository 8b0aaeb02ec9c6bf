/*
 * Implements the table description: clearing, date parsers chosen by database type, field kinds,
 * and date layouts decided from sample rows. ReadSourceSample replaces only the "auto detect" date
 * formats. ReadSourceSampleForToFile rebuilds the date formats and numeric field list from scratch
 * for SQL-file output. Both read column k of a sample row as FieldNames[k] and take the width from
 * the first row, raising when a field lies beyond it.
 */
#include "engine/UTableStruct.h"

#include "app/UException.h"
#include "db/UDBConvertObjectFactory.h"

#include <QRegularExpression>

namespace {

QString WidthError(const QString& operation, const QString& name, int index, int columnCount) {
    // For example, name "x", index 5 and count 5 give "TTableStruct.ReadSourceSample, FieldName: x
    // FieldIndex: 5 >  Source Column Count: 5 - 1".
    return QStringLiteral("TTableStruct.") + operation + QStringLiteral(", FieldName: ") + name +
           QStringLiteral(" FieldIndex: ") + QString::number(index) + QStringLiteral(" > ") +
           QStringLiteral(" Source Column Count: ") + QString::number(columnCount) +
           QStringLiteral(" - 1");
}

bool IsAutoDetect(const QString& format) {
    // The "auto detect" marker matches in any letter case.
    return format.compare(TDateFormatParser::AutoDetect, Qt::CaseInsensitive) == 0;
}

bool IsEmptySample(const QString& value) {
    return value.isEmpty() || value.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0;
}

// Some sample holds a value, and every value is a plain decimal number.
bool IsNumericColumn(const TSampleRows& samples, int column) {
    // The pattern is built once. It accepts "12", "-3.", ".5" and "1e10", but not "1,000" or
    // "0x1F".
    static const QRegularExpression number(
        QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    bool any = false;
    for (const QStringList& row : samples) {
        const QString value = row.value(column);
        // Empty and "N/A" samples are skipped, so gaps do not spoil a numeric column. A column
        // with only such samples is not numeric, because any stays false.
        if (IsEmptySample(value))
            continue;
        if (!number.match(value).hasMatch())
            return false;
        any = true;
    }
    return any;
}

// Layouts that name no date a file can carry as such.
bool IsFileDateLayout(const QString& layout) {
    const QString upper = layout.toUpper();
    // "Cannot detect" and Excel layouts are matched in any case, while "yyyymm" and "yymmdd" are
    // matched exactly.
    return upper != QLatin1String("CANNOT DETECT") && !upper.contains(QLatin1String("EXCEL")) &&
           layout != QLatin1String("yyyymm") && layout != QLatin1String("yymmdd");
}

} // namespace

const QString TTableStruct::DefaultLoadType = QStringLiteral("Replace");

TTableStruct::TTableStruct() : FDateParser(std::make_unique<TDateFormatParser>()) {}

TTableStruct::~TTableStruct() = default;

void TTableStruct::Clear() {
    Schema.clear();
    TableName.clear();
    UpdateKey.clear();
    LoadType = DefaultLoadType;
    DateFormats.Clear();
    NullMarkers.Clear();
    NumericFields.clear();
    AllFieldNames.clear();
    DBFieldTypes.Clear();
    FieldTypes.clear();
    FieldNames.clear();
}

void TTableStruct::SetDBType(const QString& type) {
    // The same type keeps the current parser and whatever state it holds.
    if (type == FDBType)
        return;
    FDateParser = type.isEmpty() ? std::make_unique<TDateFormatParser>()
                                 : TDBConvertObjectFactory::NewDateFormatParser(type);
    FDBType = type;
}

TNameValueList TTableStruct::FieldTypeNames() const {
    TNameValueList names;
    for (const QString& name : FieldNames)
        names.SetValue(name, FieldTypeName(FieldType(name)));
    return names;
}

bool TTableStruct::IsDateField(const QString& name) const {
    switch (FieldType(name)) {
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
    case TFieldType::ftTimeStampOffset:
        return true;
    default:
        return false;
    }
}

bool TTableStruct::HasAutoDetectDate() const {
    for (qsizetype i = 0; i < DateFormats.Count(); ++i)
        if (IsAutoDetect(DateFormats.ValueAt(i)))
            return true;
    return false;
}

void TTableStruct::ReadSourceSample(const TSampleRows& samples) {
    if (DateFormats.IsEmpty() || samples.isEmpty())
        return;
    const int columnCount = int(samples.first().size());
    for (qsizetype i = 0; i < DateFormats.Count(); ++i) {
        if (!IsAutoDetect(DateFormats.ValueAt(i)))
            continue;
        const QString name = DateFormats.Name(i);
        const int index = int(FieldNames.indexOf(name));
        // With 5 columns, index 4 passes and index 5 raises.
        if (index > columnCount - 1)
            throw TException(WidthError(QStringLiteral("ReadSourceSample"), name, index, columnCount));
        DateFormats.SetValue(name, FDateParser->DetectColumnFormat(samples, index));
    }
}

void TTableStruct::ReadSourceSampleForToFile(const TSampleRows& samples) {
    if (samples.isEmpty())
        return;
    // Earlier results are dropped only when samples exist, because empty samples return above and
    // leave them untouched.
    DateFormats.Clear();
    NumericFields.clear();
    const int columnCount = int(samples.first().size());
    for (int index = 0; index < FieldNames.size(); ++index) {
        const QString& name = FieldNames[index];
        if (index > columnCount - 1)
            throw TException(
                WidthError(QStringLiteral("ReadSourceSampleForToFile"), name, index, columnCount));
        const QString layout = FDateParser->DetectColumnLayout(samples, index);
        // A date layout takes precedence: such a column is never tested for numbers.
        if (IsFileDateLayout(layout))
            DateFormats.SetValue(name, FDateParser->TranslateFormat(layout));
        else if (IsNumericColumn(samples, index))
            NumericFields.append(name);
    }
}
