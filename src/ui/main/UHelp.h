#pragma once

#include <QString>

// The folder of the HTML user guide (docs/guide of the repository): "guide" beside
// the program (the build copies it there), else ../share/doc/rowferry/guide.
QString GuideFolder();
// Opens a page of the guide ("index.html", "logon.html#postgresql") in the browser;
// a missing guide is said in a message box.
void OpenHelpTopic(const QString& page);
