/*
 * Turns a Qt key combination into an X11 keycode and modifier mask, grabs it on the root window
 * and calls the callback when its press arrives. grab() looks the key up, stores the connection,
 * root, keycode and mask that grabKey() reads, and installs the object as a native event filter
 * only once the grab has succeeded. A non-zero keycode_ is the sign that a grab is held, and
 * release() undoes both steps.
 */
#include "common/ui/global_hot_key.h"

#include <xcb/xcb.h>

#include <QChar>
#include <QGuiApplication>
#include <cstdlib>

namespace tarvel::ui {
namespace {

// Lock and NumLock must not stop the hot key, so every combination of them is grabbed too.
constexpr uint16_t kIgnoredModifiers[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                          XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

// The X keysym of a key: Latin-1 keys are their own (lower-case) characters; F1–F12 follow
// XK_F1. 0 for any other.
xcb_keysym_t keysymOf(Qt::Key key) {
    // The function keys are consecutive in both numberings: F5 is 4 after F1, so it gives 0xffbe +
    // 4 = 0xffc2.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        return 0xffbe + static_cast<xcb_keysym_t>(key - Qt::Key_F1);
    }
    // Qt numbers these keys by their upper-case ASCII character, so Key_A (0x41) becomes 'a'
    // (0x61). Space, 0x20, lies outside the range and gives 0.
    if (key >= 0x21 && key <= 0x7e) {
        return QChar(static_cast<char16_t>(key)).toLower().unicode();
    }
    return 0;
}

uint16_t modifiersOf(Qt::KeyboardModifiers modifiers) {
    uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier) {
        mask |= XCB_MOD_MASK_SHIFT;
    }
    if (modifiers & Qt::ControlModifier) {
        mask |= XCB_MOD_MASK_CONTROL;
    }
    if (modifiers & Qt::AltModifier) {
        mask |= XCB_MOD_MASK_1;
    }
    if (modifiers & Qt::MetaModifier) {
        mask |= XCB_MOD_MASK_4;
    }
    return mask;
}

// Finds the first keycode that bears the keysym in any column of the server's keyboard table. The
// table is flat, with perCode entries for each keycode: with a lowest keycode of 8 and 7 entries
// each, a match at position 210 is row 30, so keycode 38. Returns 0, which is no valid X keycode,
// when the request fails or no key has the symbol.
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
    std::free(reply);
    return found;
}

}  // namespace

GlobalHotKey::GlobalHotKey(std::function<void()> pressed) : pressed_(std::move(pressed)) {}

GlobalHotKey::~GlobalHotKey() {
    release();
}

GlobalHotKey::Grab GlobalHotKey::grab(QKeyCombination key) {
    // The old key is let go first, so it is lost even when the new one cannot be had.
    release();
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) {
        return Grab::Unavailable;
    }
    auto* c = x11->connection();
    const xcb_keysym_t keysym = keysymOf(key.key());
    const xcb_keycode_t keycode = keysym != 0 ? keycodeFor(c, keysym) : 0;
    if (keycode == 0) {
        return Grab::Unavailable;
    }
    // grabKey() works from these members, so they are set before it is called.
    connection_ = c;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    keycode_ = keycode;
    modifiers_ = modifiersOf(key.keyboardModifiers());
    if (!grabKey(true)) {
        // grabKey(true) stops at the first refusal, perhaps after some grabs succeeded. Ungrabbing
        // a combination this client does not hold has no effect.
        grabKey(false);  // what was had of it
        keycode_ = 0;
        return Grab::Taken;
    }
    qGuiApp->installNativeEventFilter(this);
    return Grab::Done;
}

void GlobalHotKey::release() {
    if (!isRegistered()) {
        return;
    }
    // Must come before keycode_ is cleared, as the ungrab requests name the key by it.
    grabKey(false);
    keycode_ = 0;
    if (auto* app = QCoreApplication::instance()) {
        app->removeNativeEventFilter(this);
    }
}

bool GlobalHotKey::grabKey(bool on) {
    auto* c = static_cast<xcb_connection_t*>(connection_);
    bool all = true;
    for (uint16_t ignored : kIgnoredModifiers) {
        const uint16_t modifiers = modifiers_ | ignored;
        if (on) {
            // The checked call waits for the server's verdict, so a refusal is known here; the
            // error is ours to free.
            xcb_generic_error_t* error = xcb_request_check(
                c, xcb_grab_key_checked(c, 1, root_, modifiers, keycode_, XCB_GRAB_MODE_ASYNC,
                                        XCB_GRAB_MODE_ASYNC));
            if (error != nullptr) {
                all = false;  // BadAccess: another client holds it
                std::free(error);
                break;
            }
        } else {
            xcb_ungrab_key(c, keycode_, root_, modifiers);
        }
    }
    // Ungrab requests are only queued until the connection is flushed.
    xcb_flush(c);
    return all;
}

bool GlobalHotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit only marks an event sent by another client, so it is masked off before the
    // comparison.
    if ((event->response_type & 0x7F) != XCB_KEY_PRESS) {
        return false;
    }
    auto* key = static_cast<xcb_key_press_event_t*>(message);
    // Drops Lock, NumLock and mouse button bits. Ctrl+Alt with NumLock on arrives as 0x1C and is
    // compared as 0x0C.
    const uint16_t held =
        key->state & (XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4);
    if (isRegistered() && key->detail == keycode_ && held == modifiers_) {
        if (pressed_) {
            pressed_();
        }
        // Stops Qt from handling the press any further.
        return true;
    }
    return false;
}

}  // namespace tarvel::ui
