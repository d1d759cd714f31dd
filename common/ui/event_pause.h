#pragma once

#include <QCoreApplication>
#include <QEventLoop>

namespace tarvel::ui {

// A pause the browser's and the library's own steps make for the events waiting on the
// interface thread to run (a tab closing, a window drawn, a long listing kept answering), as
// the design's steps ask. Every such pause goes through here, so each is found by its name.
inline void letPendingEventsRun(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents) {
    QCoreApplication::processEvents(flags);
}

}  // namespace tarvel::ui
