/*
 * Maps several similar tables into one destination. Each item reconfigures the shared destination
 * options and flags the first and last item.
 */
#include "session/UNTo1ItemMapOptions.h"

#include "session/UDestOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UNItemSourceSetOptions.h"
#include "session/USourceSetOptions.h"

QString TNTo1ItemMapOptions::ItemName(int index) const {
    const auto* sources = dynamic_cast<const TNItemSourceSetOptions*>(SourceSet());
    // Only a many-item source set has item names; any other set gives an empty name.
    return sources ? sources->Choice().GetItems().value(index) : QString();
}

void TNTo1ItemMapOptions::ConfigOne(int index) {
    SourceSet()->SelectItem(index);
    TDestOptions& dest = DestSet()->DestOptions();
    dest.SharedDestination = true;
    // With three items, index 0 is first and index 2 is last. With a single item, both flags are
    // true.
    dest.FirstItem = index == 0;
    dest.LastItem = index + 1 == ItemCount();
}
