#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>

#include "browser/engine/engine.h"
#include "browser/screenshot/screenshot_overlay.h"

class QWidget;

namespace tarvel {

class CommandHandlers;
class PageCapture;
class PageEvents;

// 网页截图 (Ctrl+Shift+X, the page's menu, 工具): the page is covered by its own picture, dimmed;
// the region the user drags out is copied to the clipboard (Enter, a double click, 复制) or
// saved as a PNG file through the save step (保存, Ctrl+S); 可视区域 takes the whole screen as
// the region, 整个网页 the whole page, scrolled and joined, to the clipboard and the save step.
// Another tab shown, or Esc, gives the shot up.
class ScreenshotTool : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<BrowserKey()> currentBrowser;
        std::function<QString()> currentTitle;
    };
    // area: where the pages are shown, which the cover covers.
    ScreenshotTool(Engine& engine, QWidget* area, Hooks hooks, QObject* parent = nullptr);

    void listenTo(PageEvents& events, CommandHandlers& commands);

    void start();
    ScreenshotOverlay* overlay() const { return overlay_; }
    // 整个网页 for the current page.
    void captureWholePage();

signals:
    // A picture went to the clipboard, or to a file (ok: written).
    void copied(const QImage& picture);
    void saved(const QString& file, bool ok);

private:
    void copy(const QImage& picture);
    void chooseFileFor(const QImage& picture);
    void closeOverlay();

    Engine& engine_;
    QWidget* area_;
    Hooks hooks_;
    QPointer<ScreenshotOverlay> overlay_;
    QPointer<PageCapture> capture_;
};

}  // namespace tarvel
