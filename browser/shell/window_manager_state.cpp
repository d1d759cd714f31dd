/*
 * Sends the window manager a _NET_WM_STATE client message over Qt's own X11 connection. Both
 * public functions only choose the state names and share askState(). True means that the request
 * was sent, not that the manager granted it.
 */
#include "browser/shell/window_manager_state.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>

namespace tarvel {
namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    // Waits for the server's answer, and the 0 lets the server create a name it does not know yet.
    // A failed request gives XCB_ATOM_NONE.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return found;
}

bool askState(QWidget* window, bool on, const char* first, const char* second) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr || window == nullptr ||
        !window->isVisible()) {
        return false;
    }
    xcb_connection_t* c = x11->connection();
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window->winId());
    event.type = atom(c, "_NET_WM_STATE");
    event.data.data32[0] = on ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
    event.data.data32[1] = atom(c, first);
    // One message can carry two states, so both directions of maximising change together.
    event.data.data32[2] = second != nullptr ? atom(c, second) : xcb_atom_t{XCB_ATOM_NONE};
    event.data.data32[3] = 1;  // from an application
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Goes to the root window with the masks a window manager listens for there, not to the window
    // itself.
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    // xcb only queues the event; without the flush it could wait indefinitely.
    xcb_flush(c);
    return true;
}

}  // namespace

bool askWindowManagerForFullScreen(QWidget* window, bool on) {
    return askState(window, on, "_NET_WM_STATE_FULLSCREEN", nullptr);
}

bool askWindowManagerToMaximise(QWidget* window, bool on) {
    return askState(window, on, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
}

}  // namespace tarvel
