#pragma once

#include <QMutex>
#include <QWebEngineUrlSchemeHandler>

#include "browser/engine/engine.h"

namespace tarvel {

// Answers a profile's requests for kPageSheetScheme with the style sheets the browser makes.
// The scheme is registered with the engine before the application starts.
class PageSheetHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void setSheets(PageSheets sheets) { sheets_ = std::move(sheets); }
    void requestStarted(QWebEngineUrlRequestJob* job) override;

    // The longest address answered; a longer one gets an empty sheet.
    static constexpr qsizetype kLongestAddress = 64 * 1024;

private:
    PageSheets sheets_;
};

}  // namespace tarvel
