/*
 * The destination set keeps its item type and owns the destination options, which are destroyed
 * with it.
 */
#include "session/UDestSetOptions.h"

#include "session/UDestOptions.h"

TDestSetOptions::TDestSetOptions(QString itemType, std::unique_ptr<TDestOptions> destOptions)
    : FItemType(std::move(itemType)), FDestOptions(std::move(destOptions)) {}

// Defined here, where TDestOptions is a complete type, because unique_ptr's deleter needs the full
// type.
TDestSetOptions::~TDestSetOptions() = default;
