#pragma once

class TDataConvertModel;

// Refreshes a model right after loading it. Loading needs no database: when the source
// or target cannot be read now, the failure goes to the debug log, and the item's
// preparation meets it again and reports it.
void RefreshAfterLoad(TDataConvertModel& model);
