/*
 * Shows how many downloads run in a tool button that hides itself at zero. It starts hidden, and
 * each changed signal of the list counts them anew.
 */
#include "browser/downloads/downloads_mark.h"

#include "browser/commands/accelerator_table.h"
#include "browser/commands/command_handlers.h"
#include "browser/downloads/downloads_list.h"

namespace tarvel {

DownloadsMark::DownloadsMark(const DownloadsList& downloads, const CommandHandlers& commands,
                             QWidget* parent)
    : QToolButton(parent), downloads_(downloads) {
    setObjectName("downloadsMark");
    setAutoRaise(true);
    setToolTip(withShortcut("下载", Command::Downloads));
    hide();
    // commands is captured by reference, as downloads_ is kept, so both must outlive the button.
    connect(this, &QToolButton::clicked, this,
            [&commands] { commands.execute(Command::Downloads); });
    connect(&downloads_, &DownloadsList::changed, this, &DownloadsMark::follow);
}

void DownloadsMark::follow() {
    const int running = downloads_.running();
    setText(QStringLiteral("↓ %1").arg(running));
    setVisible(running > 0);
}

}  // namespace tarvel
