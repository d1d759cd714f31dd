#include "browser/engine/engine_page.h"

namespace tarvel {

EnginePage::EnginePage(QWebEngineProfile* profile, BrowserKey key, EngineEvents* events,
                       QObject* parent)
    : QWebEnginePage(profile, parent), key_(key), events_(events) {}

void EnginePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                          const QString& message, int line, const QString& source) {
    if (events_ != nullptr &&
        events_->onConsoleMessage(key_, static_cast<int>(level), message, source, line)) {
        return;
    }
    QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
}

}  // namespace tarvel
