/*
 * Drives one source-to-destination item of a conversion through its preparation and the checks
 * made once its reader is open. SetOptions hands the item the session's option objects, and
 * Prepare must run next. It picks or reuses a writer, aligns the source columns to it, wraps the
 * reader for a row range, and gives the writer the source structure or sample. DataReader and
 * DataWriter raise until Prepare has set them. When items share a destination, a
 * TSharedDestinationWriter wraps the first item's writer and is kept for later items until
 * FinishSharedWriter ends it.
 */
#include "session/UConvertItem.h"

#include "app/UException.h"
#include "app/ULogger.h"
#include "engine/UBadFileCreator.h"
#include "engine/UDataReader.h"
#include "engine/UDataWriter.h"
#include "engine/UPartRowDataReader.h"
#include "session/UConvertMiscOptions.h"
#include "session/UConvertRowsSelectOptions.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestOptions.h"
#include "session/USharedDestinationWriter.h"
#include "session/USourceOptions.h"

#include <algorithm>

namespace {
// Step names go to the default logger at debug level.
void Step(const QString& name) {
    TLog::GetLogger().Debug(name);
}
} // namespace

TConvertItem::TConvertItem() : FBadFileCreator(std::make_unique<TBadFileCreator>()) {}

TConvertItem::~TConvertItem() = default;

void TConvertItem::SetOptions(TConvertTypeOptions* convertType, TSourceOptions* source,
                              TDestOptions* dest, TConvertRowsSelectOptions* rowsSelect,
                              TConvertMiscOptions* misc) {
    FConvertTypeOptions = convertType;
    FSourceOptions = source;
    FDestOptions = dest;
    FRowsSelectOptions = rowsSelect;
    FMiscOptions = misc;
}

void TConvertItem::Prepare() {
    if (!FSourceOptions || !FDestOptions)
        throw TException(QStringLiteral("TConvertItem.Prepare: the item has no options."));
    Step(QStringLiteral("SourceOptions.PrepareConvert"));
    TLog::GetLogger(QStringLiteral("cmdline"))
        .Debug(QStringLiteral("SourceOptions.PrepareConvert"));
    // The reader pointers are cleared before PrepareConvert, so a failure leaves no reader from
    // the previous item.
    FDataReader = nullptr;
    FPartRowReader.reset();
    FSourceOptions->PrepareConvert();
    // The items of a shared destination keep the writer of the first item that got one.
    if (!SharedDestination() || FDestOptions->FirstItem || !FSharedWriter) {
        FDataWriter = nullptr;
        FSharedWriter.reset();
        Step(QStringLiteral("DestOptions.PrepareConvert"));
        // The destination is prepared from the source's chosen columns, so the source must have
        // been prepared just before.
        FDestOptions->PrepareConvert(FSourceOptions->ChosenColumnNames());
        Step(QStringLiteral("DestOptions.DataWriter"));
        FDataWriter = FDestOptions->CurrentWriter();
        if (SharedDestination() && FDataWriter) {
            // The wrapper is built on the destination's writer, and FDataWriter then points at the
            // wrapper instead.
            FSharedWriter = std::make_unique<TSharedDestinationWriter>(*FDataWriter);
            FDataWriter = FSharedWriter.get();
        }
    }
    if (!FDataWriter)
        throw TException(QStringLiteral("TConvertItem.Prepare: the destination has no writer."));
    // Alignment needs the writer's field names, so it runs after the writer is chosen and before
    // the reader is taken from the selection.
    AlignSourceColumns();
    Step(QStringLiteral("SourceOptions.DataReader"));
    FDataReader = &FSourceOptions->DataReader();
    // Target columns beyond the source's are written as NULL, never fed.
    FDestOptions->CheckFedColumns(
        FDataWriter->FieldNames().mid(0, FSourceOptions->SelectedColumns.size()));
    Step(QStringLiteral("ConfigDataReaderWithConvertRowsSelectOptions"));
    ConfigDataReaderWithRowsSelect();
    if (FDataWriter->NeedsSourceStruct()) {
        if (const TTableStruct* structure = FSourceOptions->GetTableStruct()) {
            Step(QStringLiteral("FDataWriter.InitBySourceTableStruct"));
            FDataWriter->InitBySourceTableStruct(*structure);
        }
    }
    const bool destIsTable =
        FConvertTypeOptions && FConvertTypeOptions->DestType == QLatin1String("Table");
    // The sample is read only for a run of more than one item or a table destination, and only
    // when the writer asks for it.
    if ((FMultiItem || destIsTable) && FDataWriter->NeedsSourceSample()) {
        Step(QStringLiteral("FDataWriter.ReadSourceSample"));
        FDataWriter->ReadSourceSample(SelectedSampleRows());
    }
    Step(FSourceOptions->Describe());
    Step(FDestOptions->Describe());
    Step(FDataReader->Describe());
    Step(FDataWriter->Describe());
}

void TConvertItem::AlignSourceColumns() {
    const QStringList chosen = FSourceOptions->ChosenColumnNames();
    QStringList wanted = chosen;
    // Source columns that the destination skips are dropped from the selection.
    wanted.removeIf([this](const QString& name) {
        return FDestOptions->SkippedSourceColumns.contains(name);
    });
    // Without a stored column list the target takes the columns by name; a later item of
    // a shared destination may hold them in another order than the first.
    const QStringList written = FDataWriter->FieldNames();
    // Example: chosen a,b,c and written c,a,b, with no stored list, gives the selection c,a,b.
    // With a stored list, or with a different set of names, the chosen order stays.
    if (FDestOptions->DestColumnNames.isEmpty() && wanted.size() == written.size() &&
        std::is_permutation(wanted.begin(), wanted.end(), written.begin()))
        wanted = written;
    // The selection is changed only when it differs, so an untouched source keeps its selection.
    if (wanted != chosen)
        FSourceOptions->SelectColumnsByName(wanted);
}

void TConvertItem::ConfigDataReaderWithRowsSelect() {
    // Without row-select options, or with a type other than Part, the reader is used as it is.
    if (!FRowsSelectOptions || !FRowsSelectOptions->IsPart())
        return;
    FPartRowReader = std::make_unique<TPartRowDataReader>(
        *FDataReader, FRowsSelectOptions->LoadRows, FRowsSelectOptions->SkipRows + 1);
    FDataReader = FPartRowReader.get();
}

void TConvertItem::CheckSkipRows() const {
    // A database source counts its rows when it opens.
    if (!FPartRowReader)
        return;
    const int skip = FPartRowReader->StartIndex() - 1;
    const int total = FPartRowReader->Inner().RecordCount();
    // A total of 0 or less is not checked. With skip 10, totals from 1 to 10 raise and 11 passes.
    if (total > 0 && total < skip + 1)
        throw TException(QStringLiteral("Error: Skip rows (") + QString::number(skip) +
                         QStringLiteral(") >= Total rows (") + QString::number(total) +
                         QLatin1Char(')'));
}

QList<QStringList> TConvertItem::SelectedSampleRows() const {
    QList<QStringList> rows;
    for (const QStringList& sample : FSourceOptions->SampleRows) {
        QStringList row;
        for (const QString& position : FSourceOptions->SelectedColumns)
            row << sample.value(position.toInt());
        rows << row;
    }
    return rows;
}

TDataReader& TConvertItem::DataReader() {
    if (!FDataReader)
        throw TException(QStringLiteral("TConvertItem.DataReader: the item is not prepared."));
    return *FDataReader;
}

TDataWriter& TConvertItem::DataWriter() {
    if (!FDataWriter)
        throw TException(QStringLiteral("TConvertItem.DataWriter: the item is not prepared."));
    return *FDataWriter;
}

int TConvertItem::GetErrorsToAllow() const {
    // Without misc options no failing row is allowed.
    return FMiscOptions ? FMiscOptions->ErrorsToAllow : 0;
}

void TConvertItem::DoAfterDataReaderOpen() {
    TDataReader& reader = DataReader();
    // The rejected-row file is set up from the open reader before the checks below can raise.
    FBadFileCreator->Init(reader);
    CheckSkipRows();
    const int readColumns = reader.ColumnCount();
    const int writeColumns = int(DataWriter().FieldNames().size());
    // More read columns than written fields raises with both counts, plus the source's selected
    // and original column counts; fewer read columns pass.
    if (readColumns > writeColumns)
        throw TException(QString::asprintf("ReadColumnCount: %d > WriteColumnCount: %d, "
                                           "SourceOptions.SelectedColumnCount: %d, "
                                           "SourceOptions.OriginColumnCount: %d. ",
                                           readColumns, writeColumns,
                                           int(FSourceOptions->SelectedColumns.size()),
                                           int(FSourceOptions->AllColumnNames.size())));
}

bool TConvertItem::SharedDestination() const {
    return FDestOptions && FDestOptions->SharedDestination;
}

bool TConvertItem::FirstItem() const {
    // The first item that reaches the copy begins the shared writer's work.
    if (SharedDestination())
        return !FSharedWriter || !FSharedWriter->Started();
    return FDestOptions && FDestOptions->FirstItem;
}

bool TConvertItem::LastItem() const {
    return FDestOptions && FDestOptions->LastItem;
}

bool TConvertItem::HasOpenSharedWriter() const {
    return FSharedWriter && FSharedWriter->Open();
}

std::vector<TRejectedRow> TConvertItem::FinishSharedWriter() {
    if (!HasOpenSharedWriter())
        return {};
    std::vector<TRejectedRow> refused;
    try {
        // If AfterWork raises after refusing rows, those rows are answered and the error is
        // dropped; with none refused the error goes on.
        FSharedWriter->AfterWork();
    } catch (...) {
        refused = FSharedWriter->TakeRejectedRows();
        if (refused.empty())
            throw;
        return refused;
    }
    // On success the rows refused while finishing are answered, possibly none.
    return FSharedWriter->TakeRejectedRows();
}

bool TConvertItem::CanConvert() const {
    return FDestOptions && FDestOptions->CanConvert();
}
