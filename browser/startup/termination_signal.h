#pragma once

class QWidget;

namespace tarvel {

// SIGTERM (a logout, a system shutdown, kill), SIGINT and SIGHUP close the main window as its
// close button does: the open tabs are saved and the run ends normally, as in other browsers.
void closeOnTerminationSignal(QWidget* window);

}  // namespace tarvel
