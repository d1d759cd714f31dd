#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "browser/engine/engine.h"
#include "browser/passwords/password_store.h"
#include "common/ui/tab_bars.h"

namespace tarvel {

class LoginChooser;
class PageEvents;
class PasswordVault;
class SiteSettings;

// A window's part of the saved passwords: a script in every frame of its pages finds login
// forms and tells what the user typed and sends from them; this offers to keep it (a bar over
// the page naming the user, never in a private window or on a page shown past a certificate
// error), and fills what is kept for the frame's own origin into fields the user sees — at once
// over HTTPS when there is one login, from a list under the field otherwise, and over plain HTTP
// only on a click; the list also offers the logins of the site's other hosts, filled only when
// picked.
class PasswordManager : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<BrowserKey()> currentBrowser;
        std::function<QString(BrowserKey)> pageAddress;
        std::function<void(ui::InfoBar*)> showBar;
        // The user went on past a refused certificate of the host in this run.
        std::function<bool(const QString& host)> passedCertificate;
    };

    PasswordManager(Engine& engine, PasswordVault& vault, SiteSettings& settings,
                    bool privateWindow, QWidget* pageArea, Hooks hooks, QObject* parent = nullptr);

    void listenTo(PageEvents& events);

    // The bar offering to keep (or update) a password over a page, when it shows one.
    ui::InfoBar* barFor(BrowserKey browser) const;
    LoginChooser* chooser() const { return chooser_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onMessage(BrowserKey browser, const QString& said);
    void onForms(BrowserKey browser, const QString& origin);
    void onSent(BrowserKey browser, const QString& origin, const QString& username,
                const QString& password);
    void onChoose(BrowserKey browser, const QString& origin, const QRect& field);
    void offer(BrowserKey browser, const QString& origin, const QString& username,
               const QString& password, std::int64_t updating);
    void keep(const QString& origin, const QString& username, const QString& password,
              std::int64_t updating);
    void deliver(BrowserKey browser, const QString& origin, QJsonObject message);
    void closeBar(BrowserKey browser);
    // The vault's store for use, unless this window has gone by the time it is open.
    void withStore(std::function<void(PasswordStore*)> use);
    // The logins that may fill a frame of origin: its own, then its site's other hosts'.
    static std::vector<SavedLogin> candidates(const PasswordStore& store, const QString& origin);

    Engine& engine_;
    PasswordVault& vault_;
    SiteSettings& settings_;
    bool private_;
    Hooks hooks_;
    LoginChooser* chooser_;
    BrowserKey choosingIn_ = 0;
    QString choosingFor_;
    std::vector<std::int64_t> choosing_;  // the logins listed, by row
    ui::TabBars bars_;
    std::set<BrowserKey> loadedSinceBar_;
};

}  // namespace tarvel
