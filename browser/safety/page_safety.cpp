#include "browser/safety/page_safety.h"

#include <QFontMetrics>
#include <QMenu>
#include <QToolButton>

#include "browser/safety/popup_blocker.h"
#include "common/ui/edit_marks.h"

namespace tarvel {

PageSafety::PageSafety(SiteSettings& settings, ui::EditMarks& marks, Hooks hooks, QObject* parent)
    : QObject(parent),
      hooks_(std::move(hooks)),
      marks_(marks),
      popups_(new PopupBlocker(settings, this)),
      popupMark_(marks.addRight()) {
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
}

void PageSafety::onTabShown(BrowserKey) {
    showPopupMark();
}

void PageSafety::onBrowserClosed(BrowserKey browser) {
    popups_->forget(browser);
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
