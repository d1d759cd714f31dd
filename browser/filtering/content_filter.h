#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "browser/filtering/filter_subscriptions.h"

namespace tarvel {

class Engine;
class FilterSet;
class SiteSettings;
class SqliteDatabase;
struct ListUpdate;

// 广告过滤, one for the whole browser: its lists, read on a worker at start, decide every
// request of every window's pages and hide ad elements in their frames, except on the sites
// the user switched it off on. Private windows filter too; what one switches off stays in its
// own profile and goes with it (SitesOff).
class ContentFilter : public QObject {
    Q_OBJECT
public:
    // settings (may be null) keeps the switch, the sites it is off on and the user's own
    // rules; database (may be null) the subscribed lists, whose copies are kept in
    // runDirectory's cnn/filters/.
    ContentFilter(SiteSettings* settings, SqliteDatabase* database,
                  const std::filesystem::path& runDirectory, QObject* parent = nullptr);
    ~ContentFilter() override;

    // Reads the lists on a worker; ready() is reported once they decide requests. Until then
    // every request passes: the first page never waits for the lists. Subscribed lists are
    // brought up to date a minute later, then every few days.
    void start();
    // Reads the lists again (a list turned on, off or updated, the user's rules changed);
    // changed() follows once they decide requests.
    void reload();
    // Fetches the subscribed lists that are on (all: 立即更新; otherwise those due) on a worker;
    // listsChanged() follows, and a reload when one came.
    void updateLists(bool all);
    bool isUpdating() const { return updating_; }
    bool isReading() const { return reading_; }
    FilterSubscriptions& subscriptions() { return subscriptions_; }
    // 我的规则, in the lists' own syntax.
    QString myRules() const;
    void setMyRules(const QString& rules);
    // The rules of each default list (by its file's name) as last read.
    std::map<std::string, std::size_t> defaultListRules() const;
    // The rules of a list (a default one by its file's name, a subscribed one by its address)
    // left out as last read, past what one list may hold (FilterSet::kMostRules…).
    std::size_t rulesOverLimit(const std::string& list) const;
    bool isReady() const;
    // How long the first reading took, from start() to ready() (ms; -1 before).
    qint64 readyAfter() const { return readyAfter_; }
    bool isEnabled() const;
    void setEnabled(bool enabled);
    // The filter as one profile's pages have it: the sites switched off there and the hiding
    // script of its frames. The normal windows share one; each private window has its own.
    struct Profile;
    // Puts the filter before the requests of engine's pages and its hiding in their frames,
    // for as long as window lives, and gives the profile they go by (a private window's own).
    std::shared_ptr<Profile> attach(Engine& engine, QObject* window, bool privateWindow = false);
    // Whether the filter is off on the profile's pages of host (it or a parent domain switched
    // off); profile null: the normal windows'.
    bool isOffOn(const QString& host, const Profile* profile = nullptr) const;
    // Switches the filter off or back on for host in the profile: kept with the site's
    // settings for the normal windows, for as long as it lives for a private window's.
    void setOffOn(const QString& host, bool off, Profile* profile = nullptr);
    // Whether a pop-up to address, opened by the page at page, is an ad the lists name.
    bool blocksPopup(const QString& address, const QString& page,
                     const Profile* profile = nullptr) const;
    // The lists' rules, once ready (null before).
    std::shared_ptr<const FilterSet> filters() const;

    struct State;

signals:
    void ready();
    // A subscribed list was updated, failed to be, or the lists were read again.
    void listsChanged();
    // The lists, the switch or a site's choice changed: the profiles' scripts were replaced.
    void changed();

private:
    void refreshScript(Profile& profile);
    void refreshScripts();
    void updated(const std::vector<ListUpdate>& updates);

    SiteSettings* settings_;
    FilterSubscriptions subscriptions_;
    std::shared_ptr<State> state_;
    std::shared_ptr<Profile> kept_;  // the normal windows'
    std::vector<std::weak_ptr<Profile>> privateProfiles_;
    std::thread reader_;
    bool reading_ = false;
    bool readAgain_ = false;
    std::thread updater_;
    bool updating_ = false;
    QTimer updateTimer_;
    QElapsedTimer started_;
    qint64 readyAfter_ = -1;
};

}  // namespace tarvel
