#pragma once

#include <QWebEnginePage>

#include "browser/engine/engine.h"

namespace tarvel {

// A page that knows its browser's key and hands console messages and JavaScript dialogs to the
// browser first.
class EnginePage : public QWebEnginePage {
    Q_OBJECT
public:
    EnginePage(QWebEngineProfile* profile, BrowserKey key, EngineEvents* events, QObject* parent);

    BrowserKey key() const { return key_; }
    void detach() { events_ = nullptr; }
    // A load the browser asked for (Engine::load). The engine's internal and debug addresses
    // (isInternalAddress) load only when the user typed them; this gate and the one of the
    // navigations below are the only ways to them.
    void startLoad(const QUrl& url, LoadOrigin origin);
    // Whether a frame below the top one has sent a form since the page was made. The entry the
    // frame's sending made holds what it sent inside the page's state (the entry itself is no
    // post), and the entries after it may too, so such a page's back/forward list is kept by
    // no one.
    bool aFrameSentAForm() const { return aFrameSentAForm_; }

protected:
    void javaScriptAlert(const QUrl& origin, const QString& message) override;
    // An internal address loads only when the user typed it (a reload, or a step back or forward
    // to a page so opened, stays the user's); a web page's navigation to a local file is
    // refused, as Chromium refuses it.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultText,
                          QString* result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int line, const QString& source) override;

private:
    BrowserKey key_;
    EngineEvents* events_;
    // The browser's next load is the user's typed one: its navigation, asked for as typed as
    // all the browser's loads are, may open an internal address.
    bool typedLoad_ = false;
    bool aFrameSentAForm_ = false;
};

}  // namespace tarvel
