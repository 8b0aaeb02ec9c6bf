#pragma once

#include "engine/UConvertItemContext.h"

#include "engine/UDataWriter.h"

#include <QList>
#include <QStringList>
#include <memory>

class TConvertMiscOptions;
class TConvertRowsSelectOptions;
class TConvertTypeOptions;
class TDestOptions;
class TPartRowDataReader;
class TSharedDestinationWriter;
class TSourceOptions;

// The one source-to-destination pair being converted; the session points it at each
// item in turn. The options are the session's; the row range reader and the
// rejected-row file are the item's own.
class TConvertItem : public TConvertItemContext {
public:
    TConvertItem();
    ~TConvertItem() override;

    void SetOptions(TConvertTypeOptions* convertType, TSourceOptions* source, TDestOptions* dest,
                    TConvertRowsSelectOptions* rowsSelect, TConvertMiscOptions* misc);
    void SetMultiItem(bool multiItem) { FMultiItem = multiItem; }
    bool MultiItem() const { return FMultiItem; }

    void Prepare() override;
    TDataReader& DataReader() override;
    TDataWriter& DataWriter() override;
    TBadFileCreator& BadFileCreator() override { return *FBadFileCreator; }
    int GetErrorsToAllow() const override;
    void DoAfterDataReaderOpen() override;
    bool SharedDestination() const override;
    bool FirstItem() const override;
    bool LastItem() const override;

    // False when the destination takes no rows ("Struct Only").
    bool CanConvert() const;
    // A writer shared by the items of a run was begun and not finished: the item meant to
    // finish it failed or the run stopped before it.
    bool HasOpenSharedWriter() const;
    // Finishes that writer; answers the records it refused then.
    std::vector<TRejectedRow> FinishSharedWriter();
    TSourceOptions* SourceOptions() const { return FSourceOptions; }
    TDestOptions* DestOptions() const { return FDestOptions; }

private:
    // Leaves out the source columns that feed nothing and, without a stored column list,
    // puts the source's columns in the order of the target's.
    void AlignSourceColumns();
    void ConfigDataReaderWithRowsSelect();
    // Raises when the rows to skip are all the source has.
    void CheckSkipRows() const;
    // The source's sample rows narrowed to the selected columns, in write order.
    QList<QStringList> SelectedSampleRows() const;

    TConvertTypeOptions* FConvertTypeOptions = nullptr;
    TSourceOptions* FSourceOptions = nullptr;
    TDestOptions* FDestOptions = nullptr;
    TConvertRowsSelectOptions* FRowsSelectOptions = nullptr;
    TConvertMiscOptions* FMiscOptions = nullptr;
    bool FMultiItem = false;
    TDataReader* FDataReader = nullptr;
    TDataWriter* FDataWriter = nullptr;
    std::unique_ptr<TPartRowDataReader> FPartRowReader;
    std::unique_ptr<TSharedDestinationWriter> FSharedWriter;
    std::unique_ptr<TBadFileCreator> FBadFileCreator;
};
