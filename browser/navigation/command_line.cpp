/*
 * Turns program arguments into addresses in their given order, dropping empty ones and switches.
 */
#include "browser/navigation/command_line.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace tarvel {

QStringList commandLineAddresses(const QStringList& arguments, const QString& folder) {
    QStringList addresses;
    for (const QString& argument : arguments) {
        if (argument.isEmpty() || argument.startsWith('-')) {
            continue;
        }
        const QFileInfo file(QDir(folder), argument);
        // An argument with "://" stays as it is even if such a file exists; page.html becomes a
        // file address only when found.
        if (!argument.contains(QLatin1String("://")) && file.exists()) {
            addresses << QUrl::fromLocalFile(file.absoluteFilePath()).toString();
        } else {
            addresses << argument;
        }
    }
    return addresses;
}

}  // namespace tarvel
