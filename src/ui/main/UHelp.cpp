/*
 * Finds the HTML user guide near the program and opens its pages through the dialog service. Both
 * a missing guide and a failed open are reported in an error box.
 */
#include "ui/main/UHelp.h"

#include "ui/main/UDialogService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

QString GuideFolder() {
    const QDir program(QCoreApplication::applicationDirPath());
    // The candidates are tried in order, and the first one holding index.html wins. cleanPath
    // resolves its ".." segments.
    const QString candidates[] = {
        program.filePath(QStringLiteral("guide")),
        program.filePath(QStringLiteral("../share/doc/rowferry/guide")),
        // The build's test programs live one folder below the program.
        program.filePath(QStringLiteral("../guide")),
    };
    for (const QString& folder : candidates) {
        if (QFileInfo::exists(folder + QStringLiteral("/index.html")))
            return QDir::cleanPath(folder);
    }
    return {};
}

void OpenHelpTopic(const QString& page) {
    const QString folder = GuideFolder();
    if (folder.isEmpty()) {
        Dialogs().ShowError(nullptr, QStringLiteral("The user guide is not installed."));
        return;
    }
    // Example: "logon.html#postgresql" opens file "logon.html" with fragment "postgresql". A page
    // without "#" gets no fragment.
    const QString file = page.section(QLatin1Char('#'), 0, 0);
    QUrl url = QUrl::fromLocalFile(folder + QLatin1Char('/') + file);
    if (page.contains(QLatin1Char('#')))
        url.setFragment(page.section(QLatin1Char('#'), 1));
    if (!Dialogs().OpenUrl(url))
        Dialogs().ShowError(nullptr, QStringLiteral("Cannot open ") + url.toLocalFile());
}
