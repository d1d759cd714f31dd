#include "browser/engine/engine_page.h"

#include <utility>

#include "browser/engine/internal_address.h"

namespace tarvel {

EnginePage::EnginePage(QWebEngineProfile* profile, BrowserKey key, EngineEvents* events,
                       QObject* parent)
    : QWebEnginePage(profile, parent), key_(key), events_(events) {}

void EnginePage::startLoad(const QUrl& url, LoadOrigin origin) {
    typedLoad_ = origin == LoadOrigin::Typed;
    // The engine opens the debug addresses inside its load call, before any navigation is
    // asked for: they are stopped here.
    if (!typedLoad_ && isInternalAddress(url)) {
        return;
    }
    load(url);
}

bool EnginePage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // Every load of the browser's asks as typed; the next such question is the marked load's.
    const bool typed = type == NavigationTypeTyped && std::exchange(typedLoad_, false);
    const bool theUsers =
        isMainFrame && (typed || type == NavigationTypeReload || type == NavigationTypeBackForward);
    if (isInternalAddress(url) && !theUsers) {
        return false;
    }
    if (url.isLocalFile() && type != NavigationTypeTyped && type != NavigationTypeReload &&
        type != NavigationTypeBackForward && !this->url().isLocalFile()) {
        return false;  // a web page's own navigation to a file
    }
    const bool accepted = QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    if (accepted && !isMainFrame && type == NavigationTypeFormSubmitted) {
        aFrameSentAForm_ = true;
    }
    return accepted;
}

// A page the browser let go (its tab closed, its view on its way out) shows no dialog: the
// engine's own would run its loop inside the view, which goes meanwhile and takes the dialog
// with it (the program crashed so, a page alerting as its tab closed). It hears its alert
// dismissed, its question refused.
void EnginePage::javaScriptAlert(const QUrl& origin, const QString& message) {
    if (events_ == nullptr) {
        return;
    }
    PageDialog dialog{PageDialog::Alert, origin.toString(), message, {}, false};
    if (!events_->onPageDialog(key_, dialog)) {
        QWebEnginePage::javaScriptAlert(origin, message);
    }
}

bool EnginePage::javaScriptConfirm(const QUrl& origin, const QString& message) {
    if (events_ == nullptr) {
        return false;  // let go (see javaScriptAlert)
    }
    PageDialog dialog{PageDialog::Confirm, origin.toString(), message, {}, false};
    if (!events_->onPageDialog(key_, dialog)) {
        return QWebEnginePage::javaScriptConfirm(origin, message);
    }
    return dialog.accepted;
}

bool EnginePage::javaScriptPrompt(const QUrl& origin, const QString& message,
                                  const QString& defaultText, QString* result) {
    if (events_ == nullptr) {
        return false;  // let go (see javaScriptAlert)
    }
    PageDialog dialog{PageDialog::Prompt, origin.toString(), message, defaultText, false};
    if (!events_->onPageDialog(key_, dialog)) {
        return QWebEnginePage::javaScriptPrompt(origin, message, defaultText, result);
    }
    if (dialog.accepted && result != nullptr) {
        *result = dialog.text;
    }
    return dialog.accepted;
}

void EnginePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                          const QString& message, int line, const QString& source) {
    // Never on to the engine's own handler, which writes every message, line breaks and all,
    // to standard error: a page could fill the log and forge lines in it. The developer
    // tools' console shows them, as in Chromium.
    if (events_ != nullptr) {
        events_->onConsoleMessage(key_, static_cast<int>(level), message, source, line);
    }
}

}  // namespace tarvel
