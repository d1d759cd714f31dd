#pragma once

class QWidget;

namespace tarvel {

// Asks the window manager (through EWMH's _NET_WM_STATE) to add or remove full screen or
// maximised for a shown top-level window. Qt asks too, but a window that was first shown
// maximised has its later requests written where a manager only reads before mapping, and the
// first one goes unheard; asking directly is heard every time. False where there is no X11
// connection (another platform, or offscreen).
bool askWindowManagerForFullScreen(QWidget* window, bool on);
bool askWindowManagerToMaximise(QWidget* window, bool on);

}  // namespace tarvel
