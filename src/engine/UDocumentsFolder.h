#pragma once

#include <QString>

// The product's folder under the user's Documents folder, where rejected-row files
// go; created when missing (a failure to create it shows when a file is written there).
QString DocumentsFolder();
