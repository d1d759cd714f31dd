#pragma once

#include <QWebEnginePage>

namespace tarvel {

// The page of a browser's developer tools: the engine's own (devtools: addresses, which no web
// page may open, are its document), so no gate of EnginePage's stands before it; what its own
// console says stays out of the log, as a web page's does.
class DevToolsPage : public QWebEnginePage {
public:
    DevToolsPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override {}
};

}  // namespace tarvel
