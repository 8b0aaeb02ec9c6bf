#include "session/UNTo1ItemMapOptions.h"

#include "session/UDestOptions.h"
#include "session/UDestSetOptions.h"
#include "session/USourceSetOptions.h"

void TNTo1ItemMapOptions::ConfigOne(int index) {
    SourceSet()->SelectItem(index);
    TDestOptions& dest = DestSet()->DestOptions();
    dest.SharedDestination = true;
    dest.FirstItem = index == 0;
    dest.LastItem = index + 1 == ItemCount();
}
