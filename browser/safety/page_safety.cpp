#include "browser/safety/page_safety.h"

#include "browser/engine/page_events.h"

#include <QFontMetrics>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QUrl>

#include "browser/navigation/host_display.h"
#include "browser/safety/desktop_notification.h"
#include "browser/safety/page_cover.h"
#include "browser/safety/page_dialogs.h"
#include "browser/safety/permission_requests.h"
#include "browser/safety/popup_blocker.h"
#include "common/ui/edit_marks.h"
#include "common/ui/info_bar.h"
#include "common/ui/out_of_sight.h"

namespace tarvel {

void PageSafety::listenTo(PageEvents& events) {
    connect(&events, &PageEvents::addressChanged, this,
            [this](BrowserKey b, const QString&) { onPageAddress(b); });
    connect(&events, &PageEvents::loadStarted, this, &PageSafety::onLoadStarted);
    connect(&events, &PageEvents::pageLoaded, this, &PageSafety::onLoadEnded);
    connect(&events, &PageEvents::tabShown, this, &PageSafety::onTabShown);
    connect(&events, &PageEvents::browserClosed, this, &PageSafety::onBrowserClosed);
    connect(&events, &PageEvents::rendererGone, this, &PageSafety::onRendererGone);
    connect(&events, &PageEvents::notification, this, &PageSafety::onNotification);
    connect(&events, &PageEvents::permissionRequested, permissions_,
            &PermissionRequests::onRequested);
    connect(&events, &PageEvents::permissionCanceled, permissions_,
            &PermissionRequests::onCanceled);
    events.answerPopups([this](BrowserKey opener, const QString& address, bool userGesture) {
        return onPopupRequested(opener, address, userGesture);
    });
    events.answerCertificateErrors([this](BrowserKey b, const CertificateProblem& problem) {
        return onCertificateError(b, problem);
    });
    events.answerDialogs(
        [this](BrowserKey b, PageDialog& dialog) { return onPageDialog(b, dialog); });
}
namespace {

// A mark's text in the given colour; nothing changes when it already is.
void setInk(QToolButton* mark, const QColor& colour) {
    if (mark->palette().color(QPalette::ButtonText) != colour) {
        QPalette palette = mark->palette();
        palette.setColor(QPalette::ButtonText, colour);
        palette.setColor(QPalette::WindowText, colour);
        mark->setPalette(palette);
    }
}

// A padlock, drawn.
QIcon lockIcon() {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(95, 99, 104), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(4.5, 1.5, 7, 9), 0, 180 * 16);
    p.drawLine(QPointF(4.5, 6), QPointF(4.5, 8));
    p.drawLine(QPointF(11.5, 6), QPointF(11.5, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(95, 99, 104));
    p.drawRoundedRect(QRectF(3, 7.5, 10, 7.5), 1.5, 1.5);
    return QIcon(picture);
}

// Chromium's name for a certificate error, as its own pages show it.
QString certificateErrorName(int code) {
    static const std::map<int, const char*> kNames = {
        {-150, "NET::ERR_SSL_PINNED_KEY_NOT_IN_CERT_CHAIN"},
        {-200, "NET::ERR_CERT_COMMON_NAME_INVALID"},
        {-201, "NET::ERR_CERT_DATE_INVALID"},
        {-202, "NET::ERR_CERT_AUTHORITY_INVALID"},
        {-203, "NET::ERR_CERT_CONTAINS_ERRORS"},
        {-204, "NET::ERR_CERT_NO_REVOCATION_MECHANISM"},
        {-205, "NET::ERR_CERT_UNABLE_TO_CHECK_REVOCATION"},
        {-206, "NET::ERR_CERT_REVOKED"},
        {-207, "NET::ERR_CERT_INVALID"},
        {-208, "NET::ERR_CERT_WEAK_SIGNATURE_ALGORITHM"},
        {-210, "NET::ERR_CERT_NON_UNIQUE_NAME"},
        {-211, "NET::ERR_CERT_WEAK_KEY"},
        {-212, "NET::ERR_CERT_NAME_CONSTRAINT_VIOLATION"},
        {-213, "NET::ERR_CERT_VALIDITY_TOO_LONG"},
        {-214, "NET::ERR_CERTIFICATE_TRANSPARENCY_REQUIRED"},
        {-215, "NET::ERR_CERT_SYMANTEC_LEGACY"},
        {-217, "NET::ERR_CERT_KNOWN_INTERCEPTION_BLOCKED"},
        {-218, "NET::ERR_SSL_OBSOLETE_VERSION"}};
    const auto it = kNames.find(code);
    return it != kNames.end() ? QString::fromLatin1(it->second)
                              : QStringLiteral("NET::ERROR %1").arg(code);
}

// What is wrong, in words (host already escaped).
QString certificateReason(int code, const QString& host) {
    switch (code) {
        case -200:
            return "此服务器无法证明它是 " + host + "：它的安全证书是为其他网域签发的。";
        case -201:
            return "此服务器无法证明它是 " + host + "：它的安全证书已过期或尚未生效。";
        case -202:
            return "此服务器无法证明它是 " + host +
                   "：你的计算机不信任它的安全证书（签发机构未知，或证书是自签名的）。";
        case -206:
            return host + " 的安全证书已被签发机构吊销。";
        case -208:
        case -211:
            return host + " 的安全证书使用了不安全的签名算法或密钥。";
        default:
            return "此服务器无法证明它是 " + host + "：它的安全证书有误。";
    }
}

}  // namespace

PageSafety::PageSafety(Engine& engine, SiteSettings& settings, ui::EditMarks& marks, QWidget* area,
                       Hooks hooks, QObject* parent)
    : QObject(parent),
      engine_(engine),
      hooks_(std::move(hooks)),
      marks_(marks),
      popups_(new PopupBlocker(settings, this)),
      permissions_(new PermissionRequests(
          engine, settings, PermissionRequests::Hooks{hooks_.currentBrowser, hooks_.showBar},
          this)),
      dialogs_(new PageDialogs(area->window())),
      popupMark_(marks.addRight()),
      cover_(new PageCover(area)),
      securityMark_(marks.addLeft()) {
    connect(cover_, &PageCover::mainClicked, this, [this] {
        const BrowserKey browser = hooks_.currentBrowser();
        const auto it = troubles_.find(browser);
        if (it != troubles_.end() && it->second.resume) {
            const std::function<void()> resume = std::move(it->second.resume);
            troubles_.erase(it);
            cover_->hide();
            resume();
        } else if (crashed(browser)) {
            engine_.reload(browser);
        } else {
            backToSafety();
        }
    });
    connect(cover_, &PageCover::advancedClicked, this, &PageSafety::proceedAnyway);
    connect(&watchdog_, &QTimer::timeout, this, &PageSafety::watch);
    watchdog_.start(1000);
    popupMark_->setToolTip("此网页想打开的弹出窗口已被拦截");
    // Marks take their colour from the palette, not a style sheet: the security mark changes on
    // every navigation, and a style sheet costs milliseconds each time it is set.
    setInk(popupMark_, QColor(0xb3, 0x26, 0x1e));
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
        const QString shown = displayedAddress(address);
        QAction* open = menu->addAction(metrics.elidedText(shown, Qt::ElideMiddle, 420));
        open->setToolTip(shown);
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

void PageSafety::holdBack(BrowserKey browser, std::function<void()> resume) {
    troubles_[browser].resume = std::move(resume);
    if (browser == hooks_.currentBrowser()) {
        showCover();
    }
}

void PageSafety::onLoadStarted(BrowserKey browser) {
    popups_->pageStarted(browser);
    if (const auto held = troubles_.find(browser); held != troubles_.end() && held->second.resume) {
        troubles_.erase(held);  // the user went elsewhere in the tab
        if (browser == hooks_.currentBrowser()) {
            showCover();
        }
    }
    dialogs_->onLoadStarted(browser);
    permissions_->onLoadStarted(browser);
    const auto it = troubles_.find(browser);
    if (it != troubles_.end() && it->second.rendererStatus != 0) {
        troubles_.erase(it);
        hooks_.markCrashed(browser, false);
        if (browser == hooks_.currentBrowser()) {
            showCover();
        }
    }
}

void PageSafety::onLoadEnded(BrowserKey browser, int httpStatus) {
    if (crashed(browser)) {
        hooks_.markCrashed(browser, true);  // a load cut off by the renderer's end stays marked
    }
    // The engine's page for a network error came from no server: it shows no lock.
    if (httpStatus == kNetworkErrorPage) {
        errorPages_.insert(browser);
    } else {
        errorPages_.erase(browser);
    }
    if (browser == hooks_.currentBrowser()) {
        showSecurityMark();
    }
}

void PageSafety::onTabShown(BrowserKey browser) {
    if (watched_ != browser) {
        watched_ = 0;
        closeHungBar();
    }
    showPopupMark();
    permissions_->onTabShown(browser);
    showSecurityMark();
    const auto it = troubles_.find(browser);
    if (it != troubles_.end() && it->second.rendererStatus != 0) {
        // A dead page loads again when its tab is chosen.
        troubles_.erase(it);
        hooks_.markCrashed(browser, false);
        engine_.reload(browser);
    }
    showCover();
}

bool PageSafety::onPageDialog(BrowserKey browser, PageDialog& dialog) {
    return dialogs_->ask(browser, dialog);
}

void PageSafety::watch() {
    ++watchdogRounds_;
    const BrowserKey browser = hooks_.currentBrowser();
    if (browser == 0 || dialogs_->showing() || hooks_.loading(browser) || crashed(browser)) {
        // A dialog or a load holds the page, or no renderer runs it to answer: no verdict now.
        watched_ = 0;
        return;
    }
    if (watched_ != browser) {
        watched_ = browser;
        const quint64 number = ++pingNumber_;
        pingAge_.start();
        const QPointer<PageSafety> self(this);
        engine_.ping(browser, [self, number] {
            if (self && self->pingNumber_ == number) {
                self->watched_ = 0;  // it answered: ask again at the next tick
                self->closeHungBar();
            }
        });
        return;
    }
    if (pingAge_.elapsed() < kHungMs || hungBar_) {
        return;
    }
    auto* bar = new ui::InfoBar("此网页无响应。你可以等待它恢复，或关闭此网页。");
    bar->addButton("等待", [this] { pingAge_.restart(); });
    // As in Chromium, the page ends and its tab stays, with the page telling so and 重新加载.
    bar->addButton("关闭网页", [this, browser] {
        closeHungBar();
        engine_.killRenderer(browser);
    });
    hungBar_ = bar;
    hooks_.showBar(bar);
}

ui::InfoBar* PageSafety::hungBar() const {
    return hungBar_;
}

void PageSafety::closeHungBar() {
    if (hungBar_) {
        hungBar_->hide();
        hungBar_->deleteLater();
        hungBar_ = nullptr;
    }
}

void PageSafety::onNotification(const QString& origin, const QString& title,
                                const QString& message) {
    // Out of sight (老板键), the notification waits for the windows to come back.
    ui::OutOfSight::instance().whenInSight(this, [this, origin, title, message] {
        showDesktopNotification(title, message, origin);
        emit notificationShown(title, message);
    });
}

void PageSafety::onBrowserClosed(BrowserKey browser) {
    popups_->forget(browser);
    dialogs_->onBrowserClosed(browser);
    if (browser == watched_) {
        watched_ = 0;
        closeHungBar();
    }
    permissions_->onBrowserClosed(browser);
    errorPages_.erase(browser);
    dropCertificate(browser);
    troubles_.erase(browser);
}

CertificateAnswer PageSafety::onCertificateError(BrowserKey browser,
                                                 const CertificateProblem& problem) {
    if (passed_.count({problem.host, problem.code, problem.certificate}) != 0) {
        return CertificateAnswer::Accept;  // passed before, this run
    }
    dropCertificate(browser);  // an earlier question of the tab's is moot
    troubles_[browser].certificate = problem;
    if (hooks_.markHeld) {
        hooks_.markHeld(browser, QStringLiteral("隐私设置错误"));
    }
    if (browser == hooks_.currentBrowser()) {
        showCover();
    }
    return problem.overridable ? CertificateAnswer::Ask : CertificateAnswer::Refuse;
}

void PageSafety::onPageAddress(BrowserKey browser) {
    if (browser == hooks_.currentBrowser()) {
        showSecurityMark();
    }
}

void PageSafety::dropCertificate(BrowserKey browser) {
    const auto it = troubles_.find(browser);
    if (it != troubles_.end() && it->second.certificate) {
        engine_.answerCertificate(it->second.certificate->id, false);
        it->second.certificate.reset();
    }
}

void PageSafety::backToSafety() {
    const BrowserKey browser = hooks_.currentBrowser();
    dropCertificate(browser);
    troubles_.erase(browser);
    cover_->hide();
    if (engine_.canGoBack(browser)) {
        engine_.goBack(browser);
    } else {
        hooks_.openHomePage();
    }
}

void PageSafety::proceedAnyway() {
    const BrowserKey browser = hooks_.currentBrowser();
    const auto it = troubles_.find(browser);
    if (it == troubles_.end() || !it->second.certificate || !it->second.certificate->overridable) {
        return;
    }
    const CertificateProblem problem = *it->second.certificate;
    passed_.insert({problem.host, problem.code, problem.certificate});
    passedHosts_.insert(problem.host);
    troubles_.erase(it);
    cover_->hide();
    engine_.answerCertificate(problem.id, true);
    showSecurityMark();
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
    if (browser == watched_) {
        // Its renderer will never answer the question asked of it: that is no hang.
        watched_ = 0;
        ++pingNumber_;
        closeHungBar();
    }
    if (browser == hooks_.currentBrowser()) {
        showCover();
    }
}

void PageSafety::showCover() {
    showSecurityMark();
    const auto it = troubles_.find(hooks_.currentBrowser());
    if (it == troubles_.end()) {
        cover_->hide();
        return;
    }
    if (it->second.certificate) {
        const CertificateProblem& problem = *it->second.certificate;
        const QString shownHost = displayedHost(problem.host);
        const QString host = shownHost.toHtmlEscaped();
        QString text = "攻击者可能会试图从 <b>" + host +
                       "</b> 窃取你的信息（例如：密码、通讯内容或信用卡信息）。<br><br>" +
                       certificateReason(problem.code, host) + "<br><br><span style='color:#777'>" +
                       certificateErrorName(problem.code) + "</span>";
        const QString more = problem.overridable ? "此服务器无法证明它是 " + host +
                                                       "。这可能是因为配置有误，或者有攻击者拦截了"
                                                       "你的连接。只有在你信任此网站时才继续。"
                                                 : "此错误无法忽略：你现在无法访问 " + host + "。";
        cover_->present("你的连接不是私密连接", text, "返回安全页面", more,
                        problem.overridable ? "继续前往 " + shownHost + "（不安全）" : QString());
        return;
    }
    if (it->second.resume) {
        cover_->present("要恢复此网页吗？",
                        "Tarvel浏览器上次在恢复标签页后不久意外关闭了，可能是其中某个网页造成的。"
                        "为免再次发生，这些网页没有自动打开。",
                        "恢复");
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

void PageSafety::showSecurityMark() {
    const BrowserKey browser = hooks_.currentBrowser();
    const QUrl page(hooks_.pageAddress(browser));
    const QString scheme = page.scheme();
    const auto trouble = troubles_.find(browser);
    const bool refused = trouble != troubles_.end() && trouble->second.certificate.has_value();
    if (errorPages_.count(browser) != 0) {
        securityMark_->hide();
        marks_.update();
        return;
    }
    if (scheme == QLatin1String("https") && !refused && passedHosts_.count(page.host()) == 0) {
        securityMark_->setText({});
        securityMark_->setIcon(lockIcon());
        securityMark_->setToolTip("连接是安全的");
        securityMark_->show();
    } else if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        securityMark_->setIcon({});
        securityMark_->setText("不安全");
        securityMark_->setToolTip(scheme == QLatin1String("http")
                                      ? "与此网站的连接未加密，请勿在此输入密码等敏感信息"
                                      : "此网站的证书有问题，你选择了继续访问");
        setInk(securityMark_, scheme == QLatin1String("http") ? QColor(0x5f, 0x63, 0x68)
                                                              : QColor(0xd9, 0x30, 0x25));
        securityMark_->show();
    } else {
        securityMark_->hide();
    }
    marks_.update();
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
