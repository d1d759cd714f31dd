/*
 * Carries a page's permission requests to the browser and the answers back, over whichever of two
 * Qt WebEngine interfaces the page class has. Where requests are objects, they are held by origin
 * and permission until answer() settles them. Otherwise they are features, and answer() passes the
 * decision straight to the page. The constructor picks the interface at compile time, and
 * answerFeature_ is set only for the second, which is how answer() tells them apart.
 */
#include "browser/engine/page_permissions.h"

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <optional>
#include <type_traits>
#include <utility>

namespace tarvel {
namespace {

// What the engine's request object asks for, as the browser names it; none for what the
// browser has no question for.
template <typename Type>
std::optional<PagePermission> permissionOf(Type type) {
    // Type is a template parameter, so these names are looked up only where the engine has such
    // request objects.
    switch (type) {
        case Type::Notifications:
            return PagePermission::Notifications;
        case Type::Geolocation:
            return PagePermission::Location;
        case Type::MediaAudioCapture:
            return PagePermission::Microphone;
        case Type::MediaVideoCapture:
            return PagePermission::Camera;
        case Type::MediaAudioVideoCapture:
            return PagePermission::CameraAndMicrophone;
        case Type::MouseLock:
            return PagePermission::MouseLock;
        case Type::DesktopVideoCapture:
            return PagePermission::Screen;
        case Type::DesktopAudioVideoCapture:
            return PagePermission::ScreenAndSound;
        default:
            // The constructor denies a request of an unlisted type at once, without reporting it.
            break;
    }
    return std::nullopt;
}

}  // namespace

PagePermissions::PagePermissions(QWebEnginePage* page, Report requested, Report canceled)
    : QObject(page), requested_(std::move(requested)), canceled_(std::move(canceled)) {
    // A generic lambda, because if constexpr drops the branch not taken only when it depends on a
    // template parameter; with a plain page pointer both branches would have to compile.
    const auto listen = [this](auto* page) {
        using Page = std::remove_pointer_t<decltype(page)>;
        if constexpr (requires { &Page::permissionRequested; }) {
            // Each request an object of its own, answered once; the engine says nothing of a
            // request given up.
            connect(page, &Page::permissionRequested, this, [this](auto request) {
                const auto permission = permissionOf(request.permissionType());
                if (!permission) {
                    request.deny();
                    return;
                }
                // The answer keeps its own copy of the request, which must outlast this slot until
                // answer() is called.
                hold({request.origin().toString(), *permission, [request](bool granted) {
                          // The request may have lost its validity while it was held; the answer
                          // is then dropped.
                          if (!request.isValid()) {
                              return;
                          }
                          if (granted) {
                              request.grant();
                          } else {
                              request.deny();
                          }
                          // The answer reached the page; the engine keeps none of its own
                          // beyond a grant it needs to go on honouring (a notification shown
                          // later), so that the next request is the browser's to answer
                          // again: a refusal once is not a refusal kept.
                          if (!granted || !request.isPersistent(request.permissionType())) {
                              request.reset();
                          }
                      }});
            });
        } else {
            using Feature = typename Page::Feature;
            connect(page, &Page::featurePermissionRequested, this,
                    [this](const QUrl& origin, Feature feature) {
                        // The feature's number is taken over unchanged here and cast back in
                        // answerFeature_, so PagePermission's values must match those of
                        // Page::Feature.
                        requested_(origin.toString(), static_cast<PagePermission>(feature));
                    });
            connect(page, &Page::featurePermissionRequestCanceled, this,
                    [this](const QUrl& origin, Feature feature) {
                        canceled_(origin.toString(), static_cast<PagePermission>(feature));
                    });
            // The raw page pointer holds because this object is the page's child and goes with it.
            answerFeature_ = [page](const QString& origin, PagePermission permission,
                                    bool granted) {
                page->setFeaturePermission(
                    QUrl(origin), static_cast<Feature>(permission),
                    granted ? Page::PermissionGrantedByUser : Page::PermissionDeniedByUser);
            };
        }
    };
    listen(page);
}

// Finds the object the constructor made a child of the page; null when the page is null or has
// none.
PagePermissions* PagePermissions::of(const QWebEnginePage* page) {
    return page == nullptr
               ? nullptr
               : page->findChild<PagePermissions*>(QString(), Qt::FindDirectChildrenOnly);
}

void PagePermissions::hold(Held held) {
    const QString origin = held.origin;
    const PagePermission permission = held.permission;
    // The request must be in held_ before it is reported, or an answer given at once would not
    // find it. The origin and permission are copied first because held is moved away here.
    held_.push_back(std::move(held));
    requested_(origin, permission);  // may answer at once
}

void PagePermissions::answer(const QString& origin, PagePermission permission, bool granted) {
    if (answerFeature_) {
        answerFeature_(origin, permission, granted);
        return;
    }
    // Matching requests are taken out before they are answered, so that a new request arriving
    // during an answer cannot change held_ while it is walked. One call settles them all: two
    // waiting camera requests of one origin get the same answer. Without a match nothing happens.
    std::vector<Held> answered;
    std::erase_if(held_, [&](Held& held) {
        if (held.origin != origin || held.permission != permission) {
            return false;
        }
        answered.push_back(std::move(held));
        return true;
    });
    for (const Held& held : answered) {
        held.answer(granted);
    }
}

void PagePermissions::keepNoAnswers(QWebEngineProfile* profile) {
    // Generic for the same reason as the constructor's lambda: with a profile class that lacks
    // this setter, the call does nothing.
    const auto keepNone = [](auto* profile) {
        using Profile = std::remove_pointer_t<decltype(profile)>;
        if constexpr (requires { &Profile::setPersistentPermissionsPolicy; }) {
            profile->setPersistentPermissionsPolicy(
                Profile::PersistentPermissionsPolicy::AskEveryTime);
        }
    };
    keepNone(profile);
}

}  // namespace tarvel
