/*
 * Counts a map's items as the items of its source set, or zero when no set is given.
 */
#include "session/UItemMapOptions.h"

#include "session/USourceSetOptions.h"

int TItemMapOptions::ItemCount() const {
    return FSourceSet ? FSourceSet->ItemCount() : 0;
}
