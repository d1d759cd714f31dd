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

protected:
    void javaScriptAlert(const QUrl& origin, const QString& message) override;
    // The browser's own resources (qrc:) load only when the user typed their address.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultText,
                          QString* result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int line, const QString& source) override;

private:
    BrowserKey key_;
    EngineEvents* events_;
};

}  // namespace tarvel
