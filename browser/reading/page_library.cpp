/*
 * Reads each script from the program's Qt resources once and keeps its text by name; a name that
 * cannot be opened is kept as empty text.
 */
#include "browser/reading/page_library.h"

#include <QFile>
#include <QHash>

namespace tarvel {

QString pageLibrary(const QString& name) {
    static QHash<QString, QString> loaded;
    if (const auto found = loaded.constFind(name); found != loaded.constEnd()) {
        return *found;
    }
    QFile file(":/page/" + name);
    const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : "";
    loaded.insert(name, text);
    return text;
}

}  // namespace tarvel
