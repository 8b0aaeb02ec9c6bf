/*
 * Picks the eight part packages of a wizard from the session kind and stores them in fixed slots:
 * 0 source, 1 target, 2 item map, 3 field map, 4 preview, 5 rows selection, 6 misc, 7 execute. The
 * accessors in the header read these slots by position. The batch subclass, used when both sides
 * are sets, also copies the item map's column configuration into the execute package.
 */
#include "ui/wizard/UConvertUIPackage.h"

#include "session/UConvertTypeOptions.h"
#include "ui/wizard/UDestUIPackages.h"
#include "ui/wizard/UExecuteUIPackages.h"
#include "ui/wizard/UMapUIPackages.h"
#include "ui/wizard/USourceUIPackages.h"

namespace {
bool IsSet(const QString& type) {
    return type.contains(QLatin1String("Set"));
}

std::unique_ptr<TPartUIPackage> NewSourceArea(const TConvertTypeOptions& options) {
    // Only the exact source type "TableSet" gets the set package. Any other source gets a data
    // source package named after the type, for example "Table_Origin".
    if (options.SourceType == QLatin1String("TableSet"))
        return std::make_unique<TNItemSourceSetUIPackage>(
            QStringLiteral("Table"),
            IsSet(options.DestType) ? QStringLiteral("SetTypeNToN") : QStringLiteral("SetTypeNTo1"));
    return std::make_unique<TShowDataSourceUIPackage>(options.SourceType + QStringLiteral("_Origin"));
}
} // namespace

TConvertUIPackage::TConvertUIPackage(const TConvertTypeOptions& options) {
    const bool manyToMany = IsSet(options.SourceType) && IsSet(options.DestType);
    FParts[0] = NewSourceArea(options);
    // The target depends only on the destination type being a set, not on both sides being sets.
    if (IsSet(options.DestType))
        FParts[1] = std::make_unique<TNItemDestSetUIPackage>(QStringLiteral("Table"));
    else
        FParts[1] = std::make_unique<TTableDestUIPackage>();
    if (manyToMany)
        FParts[2] = std::make_unique<TItemMapUIPackage>();
    else
        FParts[2] = std::make_unique<TNullItemMapUIPackage>();
    // Both branches are turned into the base pointer so the conditional has a single type. In the
    // set-to-set kind, the field map and preview slots hold a plain TPartUIPackage.
    FParts[3] = manyToMany ? std::make_unique<TPartUIPackage>()
                           : std::unique_ptr<TPartUIPackage>(std::make_unique<TFieldMapUIPackage>());
    FParts[4] = manyToMany ? std::make_unique<TPartUIPackage>()
                           : std::unique_ptr<TPartUIPackage>(std::make_unique<TGridPreviewUIPackage>());
    FParts[5] = std::make_unique<TConvertRowsSelectUIPackage>();
    FParts[6] = std::make_unique<TConvertMiscUIPackage>();
    if (IsSet(options.SourceType))
        FParts[7] = std::make_unique<TNItemConvertExecuteUIPackage>();
    else
        FParts[7] = std::make_unique<TConvertExecuteUIPackage>();
}

TConvertUIPackage::~TConvertUIPackage() = default;

void TConvertUIPackage::BindControls(QWidget& form) {
    // Every slot is filled by every branch of the constructor, so none of these calls meets a null
    // pointer.
    for (const auto& part : FParts)
        part->BindControls(form);
}

TBatchConvertUIPackage::TBatchConvertUIPackage(const TConvertTypeOptions& options)
    : TConvertUIPackage(options) {
    // The static casts depend on NewConvertUIPackage making this class only when both sides are
    // sets. In that case the base constructor puts the many-item execute package in slot 7 and the
    // item map package in slot 2.
    auto& execute = static_cast<TNItemConvertExecuteUIPackage&>(ExecuteUIPackage());
    execute.GridBatchPackage.ColumnConfig =
        static_cast<TItemMapUIPackage&>(ItemMapUIPackage()).ColumnConfig;
}

std::unique_ptr<TConvertUIPackage> NewConvertUIPackage(const TConvertTypeOptions& options) {
    if (IsSet(options.SourceType) && IsSet(options.DestType))
        return std::make_unique<TBatchConvertUIPackage>(options);
    return std::make_unique<TConvertUIPackage>(options);
}
