/*
 * Answers a page's permission request from the site's kept setting, or queues it with a bar until
 * the user, a new load or a cancellation settles it. The queue of pending requests is the shared
 * state: the bar's buttons, its closing and the tab events each look up their entry there and
 * remove it, so a request is settled once. Only the two buttons write a setting, which later
 * requests from the same origin then find first.
 */
#include "browser/safety/permission_requests.h"

#include <QUrl>
#include <array>

#include "browser/navigation/host_display.h"
#include "browser/site_settings/site_settings.h"
#include "common/ui/info_bar.h"

namespace tarvel {
namespace {

struct Kind {
    PagePermission permission;
    const char* name;      // kept as "permission.<name>"
    const char* label;     // in 设置
    const char* question;  // after the host
};

// Camera, microphone and the two together are separate rows with separate keys, so an answer kept
// for one does not settle a request for another.
constexpr std::array<Kind, 8> kKinds = {{
    {PagePermission::Notifications, "notifications", "通知", "想要向你显示通知"},
    {PagePermission::Location, "location", "位置信息", "想要使用你的位置信息"},
    {PagePermission::Microphone, "microphone", "麦克风", "想要使用你的麦克风"},
    {PagePermission::Camera, "camera", "摄像头", "想要使用你的摄像头"},
    {PagePermission::CameraAndMicrophone, "camera_microphone", "摄像头和麦克风",
     "想要使用你的摄像头和麦克风"},
    {PagePermission::MouseLock, "mouse_lock", "鼠标锁定", "想要隐藏并锁定你的鼠标指针"},
    {PagePermission::Screen, "screen", "屏幕共享", "想要共享你的屏幕"},
    {PagePermission::ScreenAndSound, "screen_sound", "屏幕和声音共享", "想要共享你的屏幕和声音"},
}};

const Kind& kindOf(PagePermission permission) {
    for (const Kind& kind : kKinds) {
        if (kind.permission == permission) {
            return kind;
        }
    }
    return kKinds[0];
}

// The settings key, such as "permission.location" for Location. Answers already kept are found by
// this string, so changing a name in the table orphans them.
std::string keyOf(PagePermission permission) {
    return std::string("permission.") + kindOf(permission).name;
}

}  // namespace

PermissionRequests::PermissionRequests(Engine& engine, SiteSettings& settings, Hooks hooks,
                                       QObject* parent)
    : QObject(parent), engine_(engine), settings_(settings), hooks_(std::move(hooks)) {}

QString PermissionRequests::question(const QString& origin, PagePermission permission) {
    const QUrl url(origin);
    // An origin without a host, such as a file address, is named by its displayed address instead,
    // so the question still says who asks.
    const QString host = url.host().isEmpty() ? displayedAddress(origin)
                                              : displayedHost(url.host(QUrl::FullyEncoded));
    return host + " " + QString::fromUtf8(kindOf(permission).question);
}

QString PermissionRequests::label(PagePermission permission) {
    return QString::fromUtf8(kindOf(permission).label);
}

std::vector<KeptPermission> PermissionRequests::kept(const SiteSettings& settings) {
    std::vector<KeptPermission> all;
    // Goes by kind first, so the result is grouped in the table's order and a site with two
    // answers appears twice.
    for (const Kind& kind : kKinds) {
        for (const auto& [origin, value] : settings.sitesWith(keyOf(kind.permission))) {
            all.push_back({QString::fromStdString(origin), kind.permission, value == "allow"});
        }
    }
    return all;
}

void PermissionRequests::forget(SiteSettings& settings, const QString& origin,
                                PagePermission permission) {
    settings.remove(origin.toStdString(), keyOf(permission));
}

void PermissionRequests::onRequested(BrowserKey browser, const QString& origin,
                                     PagePermission permission) {
    const auto keptAnswer = settings_.value(origin.toStdString(), keyOf(permission));
    // Any other value, or none, falls through to asking.
    if (keptAnswer == "allow" || keptAnswer == "deny") {
        engine_.answerPermission(browser, origin, permission, keptAnswer == "allow");
        return;
    }
    // A page may repeat a request while its bar is open; the same tab, origin and permission then
    // share the one bar.
    for (const Pending& p : pending_) {
        if (p.browser == browser && p.origin == origin && p.permission == permission) {
            return;  // already asking
        }
    }
    auto* bar = new ui::InfoBar(question(origin, permission));
    pending_.push_back({browser, origin, permission, bar});
    // The handlers hold the bar, not an index, because indexes shift when earlier entries are
    // erased. With no entry left it returns the size, which the callers take as already settled.
    const auto find = [this, bar] {
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            if (pending_[i].bar == bar) {
                return i;
            }
        }
        return pending_.size();
    };
    bar->addButton("允许", [this, find] {
        if (const std::size_t i = find(); i < pending_.size()) {
            answer(i, true, true);
        }
    });
    bar->addButton("拒绝", [this, find] {
        if (const std::size_t i = find(); i < pending_.size()) {
            answer(i, false, true);
        }
    });
    // Closed with ✕ (or by the window): refused, and asked again next time.
    connect(bar, &ui::InfoBar::closed, this, [this, find] {
        if (const std::size_t i = find(); i < pending_.size()) {
            answer(i, false, false);
        }
    });
    hooks_.showBar(bar);
    // A background tab can ask too: its bar stays hidden until onTabShown reaches that tab.
    bar->setVisible(browser == hooks_.currentBrowser());
}

void PermissionRequests::answer(std::size_t index, bool granted, bool keep) {
    // Copied, since the erase destroys the entry. It leaves the queue before the engine and the
    // bar are touched, so a closed signal raised by hiding the bar finds nothing and cannot answer
    // twice.
    const Pending request = pending_[index];
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(index));
    engine_.answerPermission(request.browser, request.origin, request.permission, granted);
    if (keep) {
        settings_.setValue(request.origin.toStdString(), keyOf(request.permission),
                           granted ? "allow" : "deny");
    }
    if (request.bar) {
        request.bar->hide();
        // Deleted later because this may run inside a signal of the bar itself or of its button.
        request.bar->deleteLater();
    }
}

// Withdraws the request without answering the engine or keeping anything. It stops at the first
// match, as onRequested admits no duplicates.
void PermissionRequests::onCanceled(BrowserKey browser, const QString& origin,
                                    PagePermission permission) {
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        const Pending& p = pending_[i];
        if (p.browser == browser && p.origin == origin && p.permission == permission) {
            QPointer<ui::InfoBar> bar = p.bar;
            pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
            if (bar) {
                bar->hide();
                bar->deleteLater();
            }
            return;
        }
    }
}

void PermissionRequests::onLoadStarted(BrowserKey browser) {
    // Backwards, because answer erases entry i and moves only those after it, which have been
    // seen. With two entries it visits 1, then 0; with none the loop ends before i is used.
    for (std::size_t i = pending_.size(); i-- > 0;) {
        if (pending_[i].browser == browser) {
            answer(i, false, false);
        }
    }
}

void PermissionRequests::onTabShown(BrowserKey browser) {
    for (const Pending& p : pending_) {
        if (p.bar) {
            p.bar->setVisible(p.browser == browser);
        }
    }
}

// Unlike a new load, this drops the tab's requests without answering them to the engine.
void PermissionRequests::onBrowserClosed(BrowserKey browser) {
    for (std::size_t i = pending_.size(); i-- > 0;) {
        if (pending_[i].browser == browser) {
            QPointer<ui::InfoBar> bar = pending_[i].bar;
            pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
            if (bar) {
                bar->hide();
                bar->deleteLater();
            }
        }
    }
}

// The oldest request still holding a bar wins when a tab has several open.
ui::InfoBar* PermissionRequests::barFor(BrowserKey browser) const {
    for (const Pending& p : pending_) {
        if (p.browser == browser && p.bar) {
            return p.bar;
        }
    }
    return nullptr;
}

}  // namespace tarvel
