/*
 * Stores the item type and takes ownership of the source options that SourceOptions hands out.
 */
#include "session/USourceSetOptions.h"

#include "session/USourceOptions.h"

TSourceSetOptions::TSourceSetOptions(QString itemType,
                                     std::unique_ptr<TSourceOptions> sourceOptions)
    : FItemType(std::move(itemType)), FSourceOptions(std::move(sourceOptions)) {}

// Defined here, where TSourceOptions is complete, as unique_ptr's destructor requires.
TSourceSetOptions::~TSourceSetOptions() = default;
