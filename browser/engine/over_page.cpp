/*
 * Lays a web view with a page of its own over another view and keeps it at that view's size
 * through an event filter. The page lets the document in as a data: navigation, passes clicked web
 * links to a callback and refuses frames. JavaScript is off in the document's main world, so
 * evaluate runs its scripts in the application world.
 */
#include "browser/engine/over_page.h"

#include <QEvent>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>

namespace tarvel {
namespace {

// The document's page: the browser's document loads, a link clicked in it goes to the page
// under it, nothing else (no frame, no form, no other address) loads.
class OverPageDocument : public QWebEnginePage {
public:
    OverPageDocument(QWebEngineProfile* profile, std::function<void(const QUrl&)> follow,
                     QObject* parent)
        : QWebEnginePage(profile, parent), follow_(std::move(follow)) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (!isMainFrame) {
            return false;
        }
        // The click is refused even when follow_ takes the address, so the document stays in
        // place. Links of other schemes, such as mailto:, do nothing.
        if (type == NavigationTypeLinkClicked) {
            const QString scheme = url.scheme().toLower();
            if ((scheme == "http" || scheme == "https" || scheme == "ftp") && follow_) {
                follow_(url);
            }
            return false;
        }
        // The browser's own document (setHtml), and nothing the document could ask for.
        return url.scheme() == QLatin1String("data") && type != NavigationTypeFormSubmitted &&
               type != NavigationTypeRedirect;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override {}

private:
    std::function<void(const QUrl&)> follow_;
};

}  // namespace

OverPage::OverPage(QWebEngineProfile* profile, QWebEngineView* under,
                   std::function<void(const QUrl&)> follow)
    : QWebEngineView(under), under_(under) {
    // The page belongs to this view, and this view to under, so both go when under does.
    auto* page = new OverPageDocument(profile, std::move(follow), this);
    QWebEngineSettings* settings = page->settings();
    // These are the page's own settings, so the profile's other pages keep theirs.
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);  // the main world's
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    setPage(page);
    // The engine's menu would offer 重新加载 and 后退, which empty the document.
    setContextMenuPolicy(Qt::NoContextMenu);
    setGeometry(under->rect());
    under->installEventFilter(this);
}

void OverPage::showDocument(const QString& html, std::function<void(bool)> done) {
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(done));
    // The slot needs the connection's handle to disconnect itself, but connect returns it only
    // afterwards; a shared holder bridges that and outlives this call.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection =
        connect(page(), &QWebEnginePage::loadFinished, this, [shared, connection](bool ok) {
            // Disconnecting first makes done run once, even if it starts another load or the
            // document loads again later.
            disconnect(*connection);
            if (*shared) {
                (*shared)(ok);
            }
        });
    // Loading starts only after the connection is made, so its end cannot be missed.
    setHtml(html);
    show();
    raise();
    setFocus();
}

// The value comes later, through the callback. done must hold a function, as it is called without
// a check.
void OverPage::evaluate(const QString& script, std::function<void(const QVariant&)> done) {
    page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                          [done = std::move(done)](const QVariant& value) { done(value); });
}

bool OverPage::eventFilter(QObject* watched, QEvent* event) {
    // A resize event comes once the new size is set, so rect() is already the new one.
    if (watched == under_ && event->type() == QEvent::Resize) {
        setGeometry(under_->rect());
    }
    return QWebEngineView::eventFilter(watched, event);
}

}  // namespace tarvel
