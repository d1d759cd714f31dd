#pragma once

#include <QAbstractNativeEventFilter>
#include <QKeyCombination>
#include <functional>

namespace tarvel::ui {

// A system-wide key: a key grab on the X11 root window, so the key reaches us whichever
// program has the keyboard. Where there is no X11 server (Wayland without X, offscreen) there
// is none.
class GlobalHotKey : public QAbstractNativeEventFilter {
public:
    enum class Grab {
        Done,        // the key is ours
        Taken,       // another program holds it
        Unavailable  // no X11 here, or a key that has no place on this keyboard
    };

    explicit GlobalHotKey(std::function<void()> pressed);
    ~GlobalHotKey() override;
    GlobalHotKey(const GlobalHotKey&) = delete;
    GlobalHotKey& operator=(const GlobalHotKey&) = delete;

    // Grabs the key (a letter, digit or punctuation key, or F1–F12, with any of Ctrl, Alt,
    // Shift and Meta), letting go of the one held before.
    Grab grab(QKeyCombination key);
    void release();
    // Alt+A, the favourites' key; false when it cannot be had.
    bool registerAltA() { return grab(Qt::ALT | Qt::Key_A) == Grab::Done; }
    bool isRegistered() const { return keycode_ != 0; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // Grabs (or lets go of) the key with each state of Caps Lock and Num Lock; false when
    // another program holds it.
    bool grabKey(bool on);

    std::function<void()> pressed_;
    void* connection_ = nullptr;
    unsigned root_ = 0;
    unsigned char keycode_ = 0;
    unsigned short modifiers_ = 0;
};

}  // namespace tarvel::ui
