#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "browser/engine/engine.h"

namespace tarvel {

// 超级拖拽: a link, an image or selected text dragged and let go on a page that does not take it
// opens in a new tab after the current one: a link or an image its address, text the address it
// is — a web address only, as the page chose what its drag holds — or a search for it. The page
// keeps what it takes: a drop on a field that takes text, or where the page's own drop handler
// called preventDefault, or a drag the page made itself (a list it sorts); dropped files are the
// engine's as ever. A script in every frame of every page (documentScript) lets links and text be
// dropped anywhere, and after the page's handlers have run tells the browser whether the page took
// the drop; the browser, which saw the drop on the page's view (Engine::addPageDropFilter), opens
// what was dropped when it did not.
class SuperDrag : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<bool()> enabled;             // 设置 → 鼠标手势 → 超级拖拽
        std::function<BrowserKey()> current;       // the page shown
        std::function<void(const QString&)> open;  // a dropped address or text, in a new tab
        // Super drag off: a link let go where the page does not take it loads in its tab, as
        // the engine does without the script.
        std::function<void(const QString&)> load;
    };
    SuperDrag(Engine& engine, Hooks hooks, QObject* parent = nullptr);

    // The script every frame runs as its document is created, in the page's own world.
    static QString documentScript();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Asks the page, a few times until it has answered, whether it took the drop made at since.
    struct Drop {
        BrowserKey browser;
        QString dropped;
        bool link;     // a link or image (else text)
        qint64 since;  // when it was let go
    };
    void awaitVerdict(const Drop& drop, int tries);

    Engine& engine_;
    Hooks hooks_;
};

}  // namespace tarvel
