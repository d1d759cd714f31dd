/*
 * Ties the password script in the pages to the vault: it offers and fills saved logins, and asks
 * whether to keep the ones a page sends. A page's message comes in through onMessage, which sorts
 * it into onForms, onChoose or onSent; answers go back through deliver. Work on the store runs
 * inside withStore, possibly much later, so its callbacks check again what may have changed
 * meanwhile. The choosing members belong to the one list of the window, while bars and their load
 * marks are kept per browser.
 */
#include "browser/passwords/password_manager.h"

#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>

#include "browser/engine/page_events.h"
#include "browser/filtering/filter_request.h"
#include "browser/passwords/frame_message.h"
#include "browser/passwords/frame_seal.h"
#include "browser/passwords/login_chooser.h"
#include "browser/passwords/password_csv.h"
#include "browser/passwords/password_vault.h"
#include "browser/reading/page_library.h"
#include "browser/site_settings/preferences.h"
#include "common/ui/info_bar.h"

namespace tarvel {
namespace {

QString hostOf(const QString& origin) {
    return QUrl(origin).host();
}

std::string text(const QString& string) {
    return string.toStdString();
}

}  // namespace

// The key is set in the script's first line, ahead of the library, so that it is there when the
// library runs. Registering as an input filter is what brings the pages' presses and keys to
// eventFilter.
PasswordManager::PasswordManager(Engine& engine, PasswordVault& vault, SiteSettings& settings,
                                 bool privateWindow, QWidget* pageArea, Hooks hooks,
                                 QObject* parent)
    : QObject(parent),
      engine_(engine),
      vault_(vault),
      settings_(settings),
      private_(privateWindow),
      hooks_(std::move(hooks)),
      chooser_(new LoginChooser(pageArea)) {
    // The same script for every window of the profile: the key is the run's.
    engine_.setDocumentScript("tarvel-passwords",
                              "globalThis.__tarvelPasswordKey = '" +
                                  QString::fromLatin1(frameSealKey().toBase64()) + "';\n" +
                                  pageLibrary("passwords.js"),
                              Engine::ScriptWorld::Own);
    engine_.addPageInputFilter(this);
    connect(chooser_, &LoginChooser::chosen, this, [this](int row) {
        // A row is an index into choosing_, which onChoose fills in the order of the names shown.
        if (row < 0 || row >= static_cast<int>(choosing_.size())) {
            return;
        }
        // Copied before the store is asked for, since another list may have refilled the members
        // by the time it answers.
        const BrowserKey browser = choosingIn_;
        const QString origin = choosingFor_;
        const std::int64_t id = choosing_[row];
        withStore([this, browser, origin, id](PasswordStore* store) {
            if (store == nullptr) {
                return;
            }
            // Looked up anew by its id, as the login may have been deleted while the list was
            // open.
            if (const auto login = store->login(id)) {
                store->markUsed(id);
                // Sent to the origin that asked, which differs from the login's own when a login
                // of another host was picked.
                deliver(browser, origin,
                        {{"type", "fill"},
                         {"username", QString::fromStdString(login->username)},
                         {"password", QString::fromStdString(login->password)},
                         {"onLoad", false}});
            }
        });
    });
}

// The store passed to use may be null, and use may run after this call has returned, so callers
// capture by value and check for null first.
void PasswordManager::withStore(std::function<void(PasswordStore*)> use) {
    // The store may open after this window has gone (the keyring answers when it answers).
    const QPointer<PasswordManager> self(this);
    vault_.withStore([self, use = std::move(use)](PasswordStore* store) {
        if (self != nullptr) {
            use(store);
        }
    });
}

std::vector<SavedLogin> PasswordManager::candidates(const PasswordStore& store,
                                                    const QString& origin) {
    std::vector<SavedLogin> found = store.loginsFor(text(origin));
    // Then the logins of the site's other hosts (same scheme, same registrable domain), for
    // the user to pick: never filled by themselves.
    const QUrl target(origin);
    const std::string domain(registrableDomain(text(target.host())));
    for (SavedLogin& login : store.all()) {
        const QUrl other(QString::fromStdString(login.origin));
        // Those of the exact origin are in the list already and would otherwise appear twice.
        if (login.origin != text(origin) && other.scheme() == target.scheme() &&
            registrableDomain(text(other.host())) == domain) {
            found.push_back(std::move(login));
        }
    }
    return found;
}

void PasswordManager::listenTo(PageEvents& events) {
    connect(&events, &PageEvents::pageMessage, this, &PasswordManager::onMessage);
    connect(&events, &PageEvents::loadStarted, this, [this](BrowserKey browser) {
        if (browser == choosingIn_) {
            chooser_->hide();
        }
        // A bar stays over the page its login led to, and goes with the load after that.
        if (loadedSinceBar_.count(browser) != 0) {
            closeBar(browser);
        }
    });
    connect(&events, &PageEvents::pageLoaded, this, [this](BrowserKey browser, int) {
        // Only a load that ends while a bar is up leaves a mark. A form is sent and its bar opens,
        // the next load starts unmarked and the bar stays, that load ends and is marked here, and
        // the start after it closes the bar.
        if (bars_.barFor(browser) != nullptr) {
            loadedSinceBar_.insert(browser);
        }
    });
    connect(&events, &PageEvents::browserClosed, this, [this](BrowserKey browser) {
        closeBar(browser);
        if (browser == choosingIn_) {
            chooser_->hide();
            // No browser is being chosen for any more, so later loads do not match a closed one.
            choosingIn_ = 0;
        }
    });
    // The list is one for the window and is put away; the bars belong to their tabs and change
    // with them.
    connect(&events, &PageEvents::tabShown, this, [this](BrowserKey shown) {
        chooser_->hide();
        bars_.showFor(shown);
    });
}

bool PasswordManager::eventFilter(QObject*, QEvent* event) {
    // A press anywhere in a page, the wheel, or Esc puts the list away (a press in a login field
    // brings it back after).
    if (chooser_->isVisible() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel ||
         (event->type() == QEvent::KeyPress &&
          static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape))) {
        chooser_->hide();
    }
    // The event is only watched: the page still gets the press, the wheel or the key.
    return false;
}

// Messages that cannot be read are dropped without a word. A relayed one is not held against the
// tab's address, because its origin is that of a frame inside the page and may well differ;
// readFrameMessage has checked it against the seal instead.
void PasswordManager::onMessage(BrowserKey browser, const QString& said) {
    const auto message = readFrameMessage(said);
    if (!message) {
        return;
    }
    // The top frame speaks for the page it is: an old document's word after the tab went on
    // is not taken.
    if (!message->relayed && hooks_.pageAddress &&
        QString::fromStdString(loginOrigin(text(hooks_.pageAddress(browser)))) != message->origin) {
        return;
    }
    const QJsonObject& body = message->body;
    if (message->type == QLatin1String("forms")) {
        onForms(browser, message->origin);
    } else if (message->type == QLatin1String("sent")) {
        onSent(browser, message->origin, body.value("username").toString(),
               body.value("password").toString());
    } else if (message->type == QLatin1String("choose")) {
        // Numbers missing from the array read as 0, which leaves the box without a size, and
        // isValid then turns it away.
        const QJsonArray box = body.value("rect").toArray();
        // An engine that reports no zoom above 0 counts as 100 %.
        const double zoom = engine_.zoom(browser) > 0 ? engine_.zoom(browser) : 1.0;
        const QRectF css(box.at(0).toDouble() + message->offset.x(),
                         box.at(1).toDouble() + message->offset.y(), box.at(2).toDouble(),
                         box.at(3).toDouble());
        // From CSS pixels to the page area's: a box at 10, 20 sized 200 by 24, in a frame at 100,
        // 50 and a zoom of 1.25, gives 137.5, 87.5 sized 250 by 30.
        const QRectF shown(css.x() * zoom, css.y() * zoom, css.width() * zoom, css.height() * zoom);
        // Bounded before toRect, since a page can name numbers too large for an int.
        if (shown.isValid() && QRectF(-1e5, -1e5, 2e5, 2e5).contains(shown)) {
            onChoose(browser, message->origin, shown.toRect());
        }
    }
}

// Tells the script how many logins there are, then fills one only if it is the sole candidate.
// With one login of this origin and one of a neighbouring host the count is 2, and nothing is
// filled until the user picks.
void PasswordManager::onForms(BrowserKey browser, const QString& origin) {
    withStore([this, browser, origin](PasswordStore* store) {
        // The tab may have closed while the store was opening.
        if (store == nullptr || !engine_.exists(browser)) {
            return;
        }
        const auto logins = candidates(*store, origin);
        if (logins.empty()) {
            return;
        }
        deliver(browser, origin, {{"type", "offer"}, {"count", static_cast<int>(logins.size())}});
        // Filled as the page loads only over HTTPS, and only when there is no choice to make.
        if (logins.size() == 1 && logins[0].origin == text(origin) &&
            origin.startsWith(QLatin1String("https://"))) {
            store->markUsed(logins[0].id);
            deliver(browser, origin,
                    {{"type", "fill"},
                     {"username", QString::fromStdString(logins[0].username)},
                     {"password", QString::fromStdString(logins[0].password)},
                     {"onLoad", true}});
        }
    });
}

// Asked twice whether the browser is the current one, before and after the store answers;
// otherwise the list could come up over another tab that was shown in between.
void PasswordManager::onChoose(BrowserKey browser, const QString& origin, const QRect& field) {
    if (browser != hooks_.currentBrowser()) {
        return;
    }
    withStore([this, browser, origin, field](PasswordStore* store) {
        if (store == nullptr || browser != hooks_.currentBrowser()) {
            return;
        }
        QStringList names;
        choosing_.clear();
        for (const SavedLogin& login : candidates(*store, origin)) {
            QString name = QString::fromStdString(login.username);
            // A login from another host shows that host beside its name, so that the user sees
            // where it comes from.
            if (login.origin != text(origin)) {
                name += "（" + QUrl(QString::fromStdString(login.origin)).host() + "）";
            }
            names << name;
            // Pushed together with its name, so that row and id stay in step.
            choosing_.push_back(login.id);
        }
        if (names.isEmpty()) {
            return;
        }
        choosingIn_ = browser;
        choosingFor_ = origin;
        chooser_->showFor(names, field);
    });
}

// Decides between no question, an update and a new login. Private windows, empty passwords, a
// switched-off preference and hosts for which passedCertificate answers true end it before the
// store is touched.
void PasswordManager::onSent(BrowserKey browser, const QString& origin, const QString& username,
                             const QString& password) {
    if (private_ || password.isEmpty() ||
        !Preferences(settings_).get(preferences::kOfferPasswords) ||
        (hooks_.passedCertificate && hooks_.passedCertificate(hostOf(origin)))) {
        return;
    }
    withStore([this, browser, origin, username, password](PasswordStore* store) {
        if (store == nullptr || !engine_.exists(browser) || store->neverSaves(text(origin))) {
            return;
        }
        const auto logins = store->loginsFor(text(origin));
        for (const SavedLogin& login : logins) {
            // A known user name settles it: the same password only marks the login as used,
            // another one offers an update, and neither goes on to offer a second login.
            if (login.username == text(username)) {
                if (login.password == text(password)) {
                    store->markUsed(login.id);
                } else {
                    offer(browser, origin, username, password, login.id);
                }
                return;
            }
        }
        // A form to change a password that names no user: the site's one login, updated.
        if (username.isEmpty() && logins.size() == 1) {
            if (logins[0].password != text(password)) {
                offer(browser, origin, QString::fromStdString(logins[0].username), password,
                      logins[0].id);
            }
            return;
        }
        // 0 stands for a new login. It comes here with an unknown user name, or with none where
        // the site has no login or several and the right one cannot be told.
        offer(browser, origin, username, password, 0);
    });
}

// Puts the question in a bar. updating is the id of the login to change, or 0 to save a new one,
// and it picks both the wording and the buttons.
void PasswordManager::offer(BrowserKey browser, const QString& origin, const QString& username,
                            const QString& password, std::int64_t updating) {
    const QString host = hostOf(origin);
    auto* bar = new ui::InfoBar(updating != 0
                                    ? QString("要更新 %1 上 %2 的密码吗？")
                                          .arg(host, username.isEmpty() ? "（无用户名）" : username)
                                    : QString("要保存 %1 的密码吗？").arg(host));
    bars_.set(browser, bar);
    // A mark left by an earlier bar would close this one at the first load, which is the very one
    // it should outlast.
    loadedSinceBar_.erase(browser);
    if (updating != 0) {
        // Captured by value, as the button may be pressed long after offer has returned.
        bar->addButton("更新", [this, origin, username, password, updating] {
            keep(origin, username, password, updating);
        });
        bar->addButton("不更新");
    } else {
        // The user name kept, which the user may put right before keeping it.
        bar->addWidget(new QLabel("用户名：", bar));
        auto* name = new QLineEdit(username, bar);
        name->setObjectName("passwordUsername");
        name->setPlaceholderText("（无用户名）");
        name->setFixedWidth(180);
        bar->addWidget(name);
        // The box is a child of the bar, as the button is, so the pointer holds for as long as the
        // button can be pressed. Blanks around the user name are cut; the password is kept exactly
        // as sent.
        bar->addButton("保存", [this, origin, name, password] {
            keep(origin, name->text().trimmed(), password, 0);
        });
        bar->addButton("不保存");
        bar->addButton("一律不保存（此网站）", [this, origin] {
            withStore([origin](PasswordStore* store) {
                if (store != nullptr) {
                    store->addNeverSaved(text(origin));
                }
            });
        });
    }
    // The load mark goes only when forget answers true for this browser and this very bar.
    connect(bar, &ui::InfoBar::closed, this, [this, browser, bar] {
        if (bars_.forget(browser, bar)) {
            loadedSinceBar_.erase(browser);
        }
    });
    if (hooks_.showBar) {
        bar->hide();  // shown by its place among the page's bars, never on its own
        hooks_.showBar(bar);
    }
    // A bar for a tab in the background stays hidden until tabShown brings it up through
    // bars_.showFor.
    bar->setVisible(browser == hooks_.currentBrowser());
}

// Carries out the answer to a bar: a change by id when updating is not 0, else a new login.
// Without a store the user hears the vault's trouble, if it names one.
void PasswordManager::keep(const QString& origin, const QString& username, const QString& password,
                           std::int64_t updating) {
    withStore([this, origin, username, password, updating](PasswordStore* store) {
        if (store == nullptr) {
            if (!vault_.trouble().isEmpty() && hooks_.showBar) {
                hooks_.showBar(new ui::InfoBar("密码没有保存。" + vault_.trouble()));
            }
            return;
        }
        if (updating != 0) {
            store->update(updating, text(username), text(password));
        } else {
            store->save(text(origin), text(username), text(password));
        }
        // Said once: without a keyring the store's key lies in the run directory.
        if (vault_.protection() == PasswordVault::Protection::RunDirectory &&
            !Preferences(settings_).get(preferences::kPasswordsUnprotectedTold) && hooks_.showBar) {
            // Set as the notice is given, so that the next save finds it and stays quiet.
            Preferences(settings_).set(preferences::kPasswordsUnprotectedTold, true);
            hooks_.showBar(new ui::InfoBar(
                "没有可用的系统钥匙环：密码已加密保存，但其密钥存放在本机的 cnn 文件夹中"
                "（设置 → 密码 显示“未受保护”）。"));
        }
    });
}

// Sends a message to the script of the frame with this origin, by way of the top page. The origin
// is put in before sealing, so that it is covered by the seal as well.
void PasswordManager::deliver(BrowserKey browser, const QString& origin, QJsonObject message) {
    message.insert("origin", origin);
    const Sealed sealed = seal(QJsonDocument(message).toJson(QJsonDocument::Compact));
    // True when the top page itself is the one addressed. Otherwise the plain message is replaced
    // by null, and the top page gets the sealed form alone to pass on.
    const bool top =
        hooks_.pageAddress &&
        QString::fromStdString(loginOrigin(text(hooks_.pageAddress(browser)))) == origin;
    const QJsonArray arguments{origin, top ? QJsonValue(message) : QJsonValue(QJsonValue::Null),
                               QJsonObject{{"iv", QString::fromLatin1(sealed.iv.toBase64())},
                                           {"data", QString::fromLatin1(sealed.data.toBase64())}}};
    // The array is spread into the call's three arguments: origin, plain message or null, and
    // sealed form. As JSON, quotes and backslashes in a password are escaped already. The test in
    // front makes the call do nothing in a page where the script is not there.
    engine_.runInPage(
        browser, "globalThis.__tarvelPasswords && __tarvelPasswords.deliver(..." +
                     QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)) +
                     ");");
}

// Mark and bar go together, so that no load start acts on a bar that is gone.
void PasswordManager::closeBar(BrowserKey browser) {
    loadedSinceBar_.erase(browser);
    bars_.close(browser);
}

ui::InfoBar* PasswordManager::barFor(BrowserKey browser) const {
    return bars_.barFor(browser);
}

}  // namespace tarvel
