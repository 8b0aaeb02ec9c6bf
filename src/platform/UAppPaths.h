#pragma once

#include <QString>

// The per-user application data folder ($XDG_DATA_HOME/Rowferry), created when
// missing; raises "Cannot create "<folder>"" when that fails.
QString AppDataFolder();
// The same folder's path, neither created nor checked.
QString AppDataPath();

// The folder for temporary files: $TMPDIR when it names an existing folder, else /tmp.
QString TempFolder();
