#pragma once

#include <QMessageBox>
#include <QString>
#include <QUrl>

namespace tarvel::ui {

// A plain message box without owner, callable from any thread. On the user-interface thread
// it is modal and returns when closed. From another thread the user-interface thread shows
// it, not modal to the program's windows, and only the calling thread waits for the answer.
// Without a running application nothing is shown and the first button counts as chosen.
QMessageBox::StandardButton showPlainMessageBox(const QString& text, const QString& caption,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::Icon icon = QMessageBox::NoIcon);

// Opens an address in the user's default browser (or a folder in the file manager), from
// any thread.
void openWithSystem(const QUrl& address);

}  // namespace tarvel::ui
