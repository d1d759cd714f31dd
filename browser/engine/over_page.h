#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWebEngineView>
#include <functional>

class QWebEngineProfile;

namespace tarvel {

// A document of the browser's own over a page, filling the page's view (the reader's article):
// a page of its own whose scripts are off — only the browser's run there, in a world of their
// own — and whose address is no origin of the page's, so that the page can neither script,
// style nor reach it. A link followed in it goes to follow (the page loads it) instead.
class OverPage : public QWebEngineView {
    Q_OBJECT
public:
    OverPage(QWebEngineProfile* profile, QWebEngineView* under,
             std::function<void(const QUrl&)> follow);

    // Shows html, then calls done (false: it did not load).
    void showDocument(const QString& html, std::function<void(bool)> done);
    // Runs script in the browser's world of the document; done gets its value.
    void evaluate(const QString& script, std::function<void(const QVariant&)> done);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWebEngineView> under_;
};

}  // namespace tarvel
