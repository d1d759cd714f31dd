#pragma once

#include <QAbstractNativeEventFilter>
#include <functional>

namespace tarvel {

// The system-wide hot key Alt+A: a key grab on the X11 root window. Where there is no X11
// server (Wayland without X, offscreen) it is simply not there.
class GlobalHotKey : public QAbstractNativeEventFilter {
public:
    explicit GlobalHotKey(std::function<void()> pressed);
    ~GlobalHotKey() override;
    GlobalHotKey(const GlobalHotKey&) = delete;
    GlobalHotKey& operator=(const GlobalHotKey&) = delete;

    // Grabs Alt+A; false when that is not possible here.
    bool registerAltA();
    bool isRegistered() const { return keycode_ != 0; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void grab(bool on);

    std::function<void()> pressed_;
    void* connection_ = nullptr;
    unsigned root_ = 0;
    unsigned char keycode_ = 0;
};

}  // namespace tarvel
