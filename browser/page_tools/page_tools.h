#pragma once

#include <QObject>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>

#include "browser/engine/engine.h"
#include "browser/page_tools/zoom_levels.h"

class QMenu;
class QToolButton;
class QWidget;

namespace tarvel {

namespace ui {
class EditMarks;
}

class CommandHandlers;
class FindBar;
class PageEvents;
class SiteSettings;

// Find in page, zoom kept per site, and printing, for the tabs' pages. The find bar belongs
// to each tab: its text, case option and whether it is open are kept per tab and shown again
// when the tab is. The zoom mark sits inside the address box.
class PageTools : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<BrowserKey()> currentBrowser;
        std::function<QString()> currentTitle;  // names a PDF
    };

    PageTools(Engine& engine, SiteSettings& settings, ui::EditMarks& marks, QWidget* barParent,
              Hooks hooks);
    ~PageTools() override;

    // Follows the window's pages, and does find, zoom and print for its keys and menus.
    void listenTo(PageEvents& events, CommandHandlers& commands);

    FindBar* findBar() const { return findBar_; }
    QToolButton* zoomMark() const { return zoomMark_; }

    // Ctrl+F: the bar opens (or takes the focus again) with its text selected.
    void openFind();
    // F3 / Shift+F3, Enter / Shift+Enter: the next or previous match; opens the bar first.
    void findNext();
    void findPrevious();
    // Esc: the bar closes and the last match stays selected.
    void closeFind();

    // Ctrl+= / Ctrl++ / Ctrl+- / Ctrl+wheel, Ctrl+0.
    void zoomBy(BrowserKey browser, int steps);
    void zoomCurrent(int steps) { zoomBy(currentBrowser(), steps); }
    void resetZoom(BrowserKey browser);

    // Ctrl+P: the print dialog; "打印到文件" as PDF saves through the engine.
    void print();
    // 另存为 PDF: the page saved as a PDF file.
    void saveAsPdf(const QString& path);
    void chooseAndSaveAsPdf();

    // From the engine, through the page events.
    void onFindResult(BrowserKey browser, int active, int matches);
    void onPageAddress(BrowserKey browser, const QString& address);
    void onLoadEnd(BrowserKey browser);
    void onTabShown(BrowserKey browser);
    void onBrowserClosed(BrowserKey browser);
    void onContextMenu(BrowserKey browser, QMenu* menu);
    // The kept levels changed (cleared): every page takes its site's level again.
    void applyKeptZoomEverywhere();

signals:
    // A print or PDF ended: the file (empty for a printer) and whether it worked.
    void printed(const QString& file, bool ok);

private:
    struct TabFind {
        QString text;
        bool caseSensitive = false;
        bool open = false;
        int active = 0;
        int matches = 0;
    };

    BrowserKey currentBrowser() const;
    // F3 and its kin: the bar opens first when it is closed.
    void step(bool backward);
    // Finds the bar's text: the next or previous match, or the first of a new search.
    void search(bool backward, bool fromTheTop = false);
    void showFindState(BrowserKey browser);
    void zoomTo(BrowserKey browser, double level);
    void applyKeptZoom(BrowserKey browser);
    void showZoomMark();

    Engine& engine_;
    SiteZoom zoom_;
    ui::EditMarks& marks_;
    Hooks hooks_;
    FindBar* findBar_;
    QToolButton* zoomMark_;
    std::map<BrowserKey, TabFind> finds_;
    std::map<BrowserKey, QUrl> pages_;
    bool showing_ = false;        // the bar is being filled from a tab's state
    bool ignoreResults_ = false;  // the answer to ending a search, not to a search
};

}  // namespace tarvel
