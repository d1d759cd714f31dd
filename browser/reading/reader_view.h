#pragma once

#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <set>

#include "browser/engine/engine.h"

class QLabel;
class QToolButton;

namespace tarvel {

class CommandHandlers;
class PageEvents;
class SiteSettings;
namespace ui {
class EditMarks;
}

// The bar above a page shown in 阅读模式: the text size, the colours, and the way out.
class ReaderBar : public QWidget {
    Q_OBJECT
public:
    explicit ReaderBar(QWidget* parent = nullptr);

    QToolButton* smallerButton() const { return smaller_; }
    QToolButton* largerButton() const { return larger_; }
    QToolButton* themeButton(const QString& theme) const;
    QToolButton* closeButton() const { return close_; }
    void showLook(int size, const QString& theme);

signals:
    void sizeStepped(int step);
    void themeChosen(const QString& theme);
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* size_;
    QToolButton* smaller_;
    QToolButton* larger_;
    std::vector<std::pair<QString, QToolButton*>> themes_;
    QToolButton* close_;
};

// 阅读模式 (F9, or the address box's mark 阅读模式 on a page that looks like an article): the
// article alone over the page, in a calm layout for Chinese text, with its title and pictures;
// the text size and the colours (白色, 米黄, 夜间) are kept for every page. F9 again, or 退出,
// gives the page back as it was. Readability finds the article, inside the page (in the
// browser's own world); DOMPurify cleans it in the reader's own document, a page of the
// browser's over the page's (Engine::showOverPage), which the page can neither script nor
// style. Nothing leaves the browser.
class ReaderView : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<BrowserKey()> currentBrowser;
    };
    ReaderView(Engine& engine, SiteSettings& settings, ui::EditMarks& marks, Hooks hooks,
               QObject* parent = nullptr);

    void listenTo(PageEvents& events, CommandHandlers& commands);
    ReaderBar* bar() const { return bar_; }
    QToolButton* mark() const { return mark_; }

    void toggle(BrowserKey browser);
    bool isOpen(BrowserKey browser) const { return open_.count(browser) != 0; }
    bool looksReadable(BrowserKey browser) const { return readable_.count(browser) != 0; }

signals:
    // The reader view opened (found: an article was found) or closed on the browser's page.
    void opened(BrowserKey browser, bool found);
    void closed(BrowserKey browser);
    // The browser's page, loaded, was found to look like an article or not.
    void looked(BrowserKey browser, bool readable);

private:
    // Asks the page whether it looks like an article, unless it has gone on since load.
    void checkReadable(BrowserKey browser, int load);
    void close(BrowserKey browser);
    void forget(BrowserKey browser);
    void showState();
    QString look() const;
    // The text size and colours chosen, on every open article and the bar.
    void showLook();
    void stepSize(int step);
    void setTheme(const QString& theme);

    Engine& engine_;
    SiteSettings& settings_;
    ui::EditMarks& marks_;
    Hooks hooks_;
    ReaderBar* bar_;
    QToolButton* mark_;
    std::set<BrowserKey> readable_;
    std::set<BrowserKey> open_;
    std::set<BrowserKey> opening_;     // asked to open, the article on its way
    std::map<BrowserKey, int> loads_;  // loads started, to know a page that went on
};

}  // namespace tarvel
