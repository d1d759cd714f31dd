/*
 * Grabs Alt+A on the X11 root window and calls a callback when it is pressed. registerAltA() looks
 * up the keycode, stores connection, root window and keycode for grab(), and then installs the
 * object as the application's native event filter, through which the key presses arrive. A
 * non-zero keycode_ stands for the registered state, which the destructor checks before it undoes
 * both steps.
 */
#include "browser/startup/hot_key.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>

namespace tarvel {
namespace {

constexpr xcb_keysym_t kKeysymA = 0x61;  // XK_a

// Lock and NumLock must not stop the hot key, so every combination of them is grabbed too.
constexpr uint16_t kIgnoredModifiers[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                          XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

// Keycodes depend on the keyboard layout, so the server's table is searched. It holds perCode
// keysyms for each keycode from min_keycode on: with a minimum of 8 and 7 per code, keycode 38 has
// entries 210 to 216. 0 means not found, as X11 keycodes start at 8.
xcb_keycode_t keycodeFor(xcb_connection_t* c, xcb_keysym_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
    if (reply == nullptr) {
        return 0;
    }
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    const int perCode = reply->keysyms_per_keycode;
    xcb_keycode_t found = 0;
    for (int i = 0; i < count && found == 0; ++i) {
        for (int k = 0; k < perCode; ++k) {
            if (syms[i * perCode + k] == keysym) {
                found = static_cast<xcb_keycode_t>(setup->min_keycode + i);
                break;
            }
        }
    }
    // The caller owns an xcb reply, and syms points into it, so it is freed only after the search.
    std::free(reply);
    return found;
}

}  // namespace

GlobalHotKey::GlobalHotKey(std::function<void()> pressed) : pressed_(std::move(pressed)) {}

GlobalHotKey::~GlobalHotKey() {
    if (isRegistered()) {
        grab(false);
        if (auto* app = QCoreApplication::instance()) {
            app->removeNativeEventFilter(this);
        }
    }
}

bool GlobalHotKey::registerAltA() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr || isRegistered()) {
        return false;
    }
    auto* c = x11->connection();
    const xcb_keycode_t keycode = keycodeFor(c, kKeysymA);
    if (keycode == 0) {
        return false;
    }
    // grab() reads these three fields, so they are set before it is called.
    connection_ = c;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    keycode_ = keycode;
    grab(true);
    qGuiApp->installNativeEventFilter(this);
    return true;
}

void GlobalHotKey::grab(bool on) {
    auto* c = static_cast<xcb_connection_t*>(connection_);
    for (uint16_t ignored : kIgnoredModifiers) {
        // A grab matches the modifier state exactly, hence one per combination: 0x08, 0x0A, 0x18
        // and 0x1A.
        const uint16_t modifiers = XCB_MOD_MASK_1 | ignored;
        if (on) {
            xcb_grab_key(c, 1, root_, modifiers, keycode_, XCB_GRAB_MODE_ASYNC,
                         XCB_GRAB_MODE_ASYNC);
        } else {
            xcb_ungrab_key(c, keycode_, root_, modifiers);
        }
    }
    // xcb buffers requests; without the flush the grabs could wait unsent.
    xcb_flush(c);
}

bool GlobalHotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client and is masked off to compare the type
    // alone.
    if ((event->response_type & 0x7F) != XCB_KEY_PRESS) {
        return false;
    }
    auto* key = static_cast<xcb_key_press_event_t*>(message);
    if (key->detail == keycode_ && (key->state & XCB_MOD_MASK_1)) {
        if (pressed_) {
            pressed_();
        }
        // True keeps Qt from handling the key press any further.
        return true;
    }
    return false;
}

}  // namespace tarvel
