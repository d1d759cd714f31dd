#include "browser/safety/page_safety.h"

#include <QFontMetrics>
#include <QMenu>
#include <QToolButton>

#include "browser/safety/page_cover.h"
#include "browser/safety/popup_blocker.h"
#include "common/ui/edit_marks.h"

namespace tarvel {

PageSafety::PageSafety(Engine& engine, SiteSettings& settings, ui::EditMarks& marks, QWidget* area,
                       Hooks hooks, QObject* parent)
    : QObject(parent),
      engine_(engine),
      hooks_(std::move(hooks)),
      marks_(marks),
      popups_(new PopupBlocker(settings, this)),
      popupMark_(marks.addRight()),
      cover_(new PageCover(area)) {
    connect(cover_, &PageCover::mainClicked, this, [this] {
        const BrowserKey browser = hooks_.currentBrowser();
        if (crashed(browser)) {
            engine_.reload(browser);
        }
    });
    popupMark_->setToolTip("此网页想打开的弹出窗口已被拦截");
    popupMark_->setStyleSheet(QStringLiteral("QToolButton { color: #b3261e; font-size: 8pt; }"));
    connect(popupMark_, &QToolButton::clicked, this, [this] {
        QMenu* menu = blockedPopupsMenu();
        menu->popup(popupMark_->mapToGlobal(QPoint(0, popupMark_->height())));
    });
    connect(popups_, &PopupBlocker::blockedChanged, this, [this](BrowserKey browser) {
        if (browser == hooks_.currentBrowser()) {
            showPopupMark();
        }
    });
}

QMenu* PageSafety::blockedPopupsMenu() {
    auto* menu = new QMenu(popupMark_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const BrowserKey browser = hooks_.currentBrowser();
    const QFontMetrics metrics(menu->font());
    for (const QString& address : popups_->blocked(browser)) {
        QAction* open = menu->addAction(metrics.elidedText(address, Qt::ElideMiddle, 420));
        open->setToolTip(address);
        connect(open, &QAction::triggered, this, [this, address] { hooks_.openInNewTab(address); });
    }
    menu->addSeparator();
    const QString page = hooks_.pageAddress(browser);
    connect(menu->addAction("始终允许此网站弹出窗口"), &QAction::triggered, this,
            [this, page, browser] {
                popups_->alwaysAllow(page);
                popups_->pageStarted(browser);  // nothing is kept back any more
            });
    return menu;
}

bool PageSafety::onPopupRequested(BrowserKey opener, const QString& address, bool userGesture) {
    return popups_->allow(opener, hooks_.pageAddress(opener), address, userGesture);
}

void PageSafety::onLoadStarted(BrowserKey browser) {
    popups_->pageStarted(browser);
    if (troubles_.erase(browser) > 0) {
        hooks_.markCrashed(browser, false);
        if (browser == hooks_.currentBrowser()) {
            showCover();
        }
    }
}

void PageSafety::onLoadEnded(BrowserKey browser) {
    if (crashed(browser)) {
        hooks_.markCrashed(browser, true);  // a load cut off by the renderer's end stays marked
    }
}

void PageSafety::onTabShown(BrowserKey browser) {
    showPopupMark();
    const auto it = troubles_.find(browser);
    if (it != troubles_.end() && it->second.rendererStatus != 0) {
        engine_.reload(browser);  // a dead page loads again when its tab is chosen
    }
    showCover();
}

void PageSafety::onBrowserClosed(BrowserKey browser) {
    popups_->forget(browser);
    troubles_.erase(browser);
}

bool PageSafety::crashed(BrowserKey browser) const {
    const auto it = troubles_.find(browser);
    return it != troubles_.end() && it->second.rendererStatus != 0;
}

void PageSafety::onRendererGone(BrowserKey browser, int status) {
    if (status == 0) {
        return;  // a normal end (the page closed)
    }
    troubles_[browser].rendererStatus = status;
    hooks_.markCrashed(browser, true);
    if (browser == hooks_.currentBrowser()) {
        showCover();
    }
}

void PageSafety::showCover() {
    const auto it = troubles_.find(hooks_.currentBrowser());
    if (it == troubles_.end()) {
        cover_->hide();
        return;
    }
    if (it->second.rendererStatus != 0) {
        const int status = it->second.rendererStatus;
        const QString reason = status == 3
                                   ? "网页的渲染进程被终止了（可能是内存不足，或被其他程序结束）。"
                               : status == 2 ? "网页的渲染进程崩溃了。"
                                             : "网页的渲染进程意外退出了。";
        cover_->present("喔唷，网页崩溃了！",
                        "显示此网页时出了问题：" + reason + "\n重新加载可以再次打开它。",
                        "重新加载");
    }
}

void PageSafety::showPopupMark() {
    const auto count = popups_->blocked(hooks_.currentBrowser()).size();
    if (count > 0) {
        popupMark_->setText(QStringLiteral("已拦截 %1 个弹窗").arg(count));
    }
    popupMark_->setVisible(count > 0);
    marks_.update();
}

}  // namespace tarvel
