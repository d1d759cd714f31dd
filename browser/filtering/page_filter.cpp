/*
 * Keeps a record per browser of the requests blocked on its page, and from it feeds the address
 * box's mark, the mark's menu and a script that hides the blocked elements. Page events write the
 * record: a block adds to it, the start of a load or the closing of a browser drops it. Mark and
 * script follow through one shared timer, so a burst of blocks leads to a single refresh. The mark
 * is worked out afresh each time from the current browser, its host and the filter's state, so a
 * handler needs only to call for it.
 */
#include "browser/filtering/page_filter.h"

#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "browser/engine/page_events.h"
#include "browser/navigation/host_display.h"
#include "common/ui/edit_marks.h"

namespace tarvel {
namespace {

constexpr int kMostListed = 30;  // the menu lists the first thirty
constexpr int kMostCollapsed = 500;

// Hides the pictures, frames and media of the page (its main document) whose addresses are
// in the list: what the filter blocked gives up its place instead of showing as broken.
QString collapseScript(const QStringList& addresses) {
    // The JSON array doubles as a JavaScript literal, with quotes in an address escaped. An
    // address is compared as the element gives it and decoded, so "/a%20b.png" also meets a listed
    // "/a b.png"; decodeURI throws on a malformed escape, and then the plain form alone counts.
    return QStringLiteral(
               "(addresses => { const blocked = new Set(addresses); "
               "document.querySelectorAll('img,iframe,embed,object,video,audio').forEach(e => {"
               " const a = e.currentSrc || e.src || e.data || ''; let d = a;"
               " try { d = decodeURI(a); } catch (x) {}"
               " if (blocked.has(a) || blocked.has(d))"
               " e.style.setProperty('display', 'none', 'important'); }); })(%1)")
        .arg(QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(addresses)).toJson(QJsonDocument::Compact)));
}

}  // namespace

PageFilter::PageFilter(ContentFilter& filter, std::shared_ptr<ContentFilter::Profile> profile,
                       Engine& engine, ui::EditMarks& marks, Hooks hooks, QObject* parent)
    : QObject(parent),
      filter_(filter),
      profile_(std::move(profile)),
      engine_(engine),
      marks_(marks),
      hooks_(std::move(hooks)),
      mark_(marks.addRight()) {
    // popup() returns at once, so the menu lives on after this handler and deletes itself when
    // closed.
    connect(mark_, &QToolButton::clicked, this, [this] {
        QMenu* menu = markMenu();
        menu->popup(mark_->mapToGlobal(QPoint(0, mark_->height())));
    });
    connect(&filter_, &ContentFilter::changed, this, &PageFilter::showMark);
    mark_->hide();
}

void PageFilter::listenTo(PageEvents& events) {
    connect(&events, &PageEvents::requestBlocked, this,
            [this](BrowserKey browser, const QString& address) {
                // The first block on a page creates its record.
                Blocked& blocked = blocked_[browser];
                ++blocked.count;
                if (blocked.first.size() < kMostListed) {
                    blocked.first.append(address);
                }
                // The limit is on addresses waiting for the next script run, not on the page's
                // total: the list is emptied after each run. Those past it are still counted.
                if (blocked.toCollapse.size() < kMostCollapsed) {
                    blocked.toCollapse.append(address);
                }
                // A page blocks dozens at once: the mark and the page follow once they are in.
                if (!markDue_) {
                    markDue_ = true;
                    QTimer::singleShot(100, this, [this] {
                        // Cleared before the work, so that a later block starts a new timer.
                        markDue_ = false;
                        showMark();
                        collapseBlocked();
                    });
                }
            });
    connect(&events, &PageEvents::loadStarted, this, [this](BrowserKey browser) {
        // Addresses still waiting to be hidden go too, so the old page's are not sent to the new
        // one.
        blocked_.erase(browser);
        if (browser == hooks_.currentBrowser()) {
            showMark();
        }
    });
    connect(&events, &PageEvents::addressChanged, this, [this](BrowserKey browser) {
        if (browser == hooks_.currentBrowser()) {
            showMark();
        }
    });
    connect(&events, &PageEvents::tabShown, this, &PageFilter::showMark);
    connect(&events, &PageEvents::browserClosed, this,
            [this](BrowserKey browser) { blocked_.erase(browser); });
}

void PageFilter::collapseBlocked() {
    // Goes through background tabs as well, since the one timer serves every browser.
    for (auto& [browser, blocked] : blocked_) {
        if (!blocked.toCollapse.isEmpty()) {
            engine_.runInPage(browser, collapseScript(blocked.toCollapse));
            blocked.toCollapse.clear();
        }
    }
}

// At most kMostListed addresses, in the order they were blocked, repeats included.
QStringList PageFilter::blocked(BrowserKey browser) const {
    const auto it = blocked_.find(browser);
    return it != blocked_.end() ? it->second.first : QStringList{};
}

// Empty for anything but http and https pages; callers take that as a page that has no switch of
// its own.
QString PageFilter::pageHost(BrowserKey browser) const {
    const QUrl page(hooks_.pageAddress(browser));
    return page.scheme().startsWith(QLatin1String("http")) ? page.host() : QString();
}

QMenu* PageFilter::markMenu() {
    auto* menu = new QMenu(mark_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const BrowserKey browser = hooks_.currentBrowser();
    const QString host = pageHost(browser);
    const auto it = blocked_.find(browser);
    if (it != blocked_.end() && !filter_.isOffOn(host, profile_.get())) {
        const QFontMetrics metrics(menu->font());
        for (const QString& address : it->second.first) {
            const QString shown = displayedAddress(address);
            QAction* item = menu->addAction(metrics.elidedText(shown, Qt::ElideMiddle, 420));
            item->setToolTip(shown);
            item->setEnabled(false);
        }
        // With 45 blocked, 30 are listed and this line tells of the other 15.
        if (it->second.count > it->second.first.size()) {
            menu->addAction(
                    QStringLiteral("……另有 %1 个").arg(it->second.count - it->second.first.size()))
                ->setEnabled(false);
        }
        menu->addSeparator();
    }
    const bool off = filter_.isOffOn(host, profile_.get());
    QAction* toggle = menu->addAction(off ? "在此网站上启用广告过滤" : "在此网站上停用广告过滤");
    toggle->setEnabled(!host.isEmpty());
    // Host, state and browser are captured as they were when the menu was made, so the choice
    // applies to that page even if another tab is shown by then.
    connect(toggle, &QAction::triggered, this, [this, host, off, browser] {
        // Must come before the reload, whose requests are to meet the new setting.
        filter_.setOffOn(host, !off, profile_.get());
        engine_.reload(browser);  // the page as the filter now has it
    });
    return menu;
}

void PageFilter::showMark() {
    const BrowserKey browser = hooks_.currentBrowser();
    const QString host = pageHost(browser);
    const auto it = blocked_.find(browser);
    const int count = it != blocked_.end() ? it->second.count : 0;
    const bool off =
        filter_.isEnabled() && !host.isEmpty() && filter_.isOffOn(host, profile_.get());
    // Green while it filters, grey where the user switched it off.
    const QColor ink = off ? QColor(0x5f, 0x63, 0x68) : QColor(0x1a, 0x73, 0x3c);
    // Both colours are set together, so testing one is enough to skip a needless palette change.
    if (mark_->palette().color(QPalette::ButtonText) != ink) {
        QPalette palette = mark_->palette();
        palette.setColor(QPalette::ButtonText, ink);
        palette.setColor(QPalette::WindowText, ink);
        mark_->setPalette(palette);
    }
    // Tested before the count: a site switched off says so even while its page still has blocks on
    // record.
    if (off) {
        mark_->setText("广告过滤已停用");
        mark_->setToolTip("此网站上的广告过滤已停用");
    } else if (count > 0) {
        mark_->setText(QStringLiteral("已过滤 %1").arg(count));
        mark_->setToolTip(QStringLiteral("广告过滤已拦截此网页的 %1 个请求").arg(count));
    }
    mark_->setVisible(filter_.isEnabled() && (off || count > 0));
    marks_.update();
}

}  // namespace tarvel
