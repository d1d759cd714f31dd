#include "browser/filtering/content_filter.h"

#include <QUrl>

#include <ctime>
#include <fstream>
#include <sstream>

#include "browser/engine/engine.h"
#include "browser/filtering/default_lists.h"
#include "browser/filtering/filter_set.h"
#include "browser/filtering/list_update.h"
#include "browser/filtering/sites_off.h"
#include "browser/site_settings/preferences.h"
#include "browser/site_settings/site_settings.h"
#include "common/ui/queued_answer.h"

namespace tarvel {

// What the engines' request filters read, on the interface thread, as the filter changes it.
struct ContentFilter::State {
    std::shared_ptr<const FilterSet> filters;
    bool enabled = true;
    std::map<std::string, ListCount> counts;  // the rules read from each list
};

struct ContentFilter::Profile {
    std::shared_ptr<SitesOff> sites;
    bool kept = false;  // the normal windows', kept with the site settings
    QString script;     // the hiding script; empty while there is nothing to hide
    // The scripts made for the profile so far, the last one's number in its sheets' addresses.
    // A profile counts its own: a page sees no change made in another's.
    unsigned scripts = 0;
};

namespace {

constexpr auto kScriptName = "tarvel-element-hiding";
// Where a frame's script asks for its style sheets: "hiding/N/host", with "?" and keys for
// the generic rules of classes and ids. N is new with each of the profile's scripts (the lists
// or its sites switched off changed), as the engine keeps a sheet it was given by its address.
constexpr std::string_view kSiteSheetPath = "hiding/";
std::string siteSheetAddress(unsigned number) {
    return std::string(kPageSheetScheme) + ':' + std::string(kSiteSheetPath) +
           std::to_string(number) + '/';
}

// The host of a document's origin as its location names it (an international name in its
// ASCII form, an IPv6 address in brackets); empty for an opaque one.
QString hostOfOrigin(const QUrl& origin) {
    const QString host = origin.host(QUrl::FullyEncoded);
    if (host.contains(QLatin1Char(':'))) {
        return QLatin1Char('[') + host + QLatin1Char(']');
    }
    return QString::fromLatin1(QUrl::toAce(host)).toLower();
}

// The most classes and ids one sheet is made for (a frame asks in pieces far smaller).
constexpr qsizetype kMostKeys = 1000;

RequestType typeOf(ResourceKind kind) {
    switch (kind) {
        case ResourceKind::MainFrame:
            return RequestType::Document;
        case ResourceKind::SubFrame:
            return RequestType::Subdocument;
        case ResourceKind::Stylesheet:
            return RequestType::Stylesheet;
        case ResourceKind::Script:
            return RequestType::Script;
        case ResourceKind::Image:
            return RequestType::Image;
        case ResourceKind::Font:
            return RequestType::Font;
        case ResourceKind::Media:
            return RequestType::Media;
        case ResourceKind::Xhr:
            return RequestType::Xhr;
        case ResourceKind::WebSocket:
            return RequestType::WebSocket;
        case ResourceKind::Ping:
            return RequestType::Ping;
        case ResourceKind::Object:
            return RequestType::Object;
        case ResourceKind::Other:
            break;
    }
    return RequestType::Other;
}

class Decider : public RequestFilter {
public:
    Decider(std::shared_ptr<const ContentFilter::State> state,
            std::shared_ptr<const SitesOff> sitesOff)
        : state_(std::move(state)), sitesOff_(std::move(sitesOff)) {}

    bool blocks(const QByteArray& address, const QByteArray& page, ResourceKind kind) override {
        const ContentFilter::State& state = *state_;
        if (!state.enabled || state.filters == nullptr) {
            return false;
        }
        const FilterRequest request(std::string_view(address.constData(), address.size()),
                                    std::string_view(page.constData(), page.size()), typeOf(kind));
        if (sitesOff_->covers(request.pageHost)) {
            return false;
        }
        return state.filters->network().decide(request).blocked;
    }

private:
    std::shared_ptr<const ContentFilter::State> state_;
    std::shared_ptr<const SitesOff> sitesOff_;  // the profile's
};

// A file that cannot be opened gives an empty text and no error, so a subscribed list whose copy
// is absent does not stop the reading.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

ContentFilter::ContentFilter(SiteSettings* settings, SqliteDatabase* database,
                             const std::filesystem::path& runDirectory, QObject* parent)
    : QObject(parent),
      settings_(settings),
      subscriptions_(database, runDirectory / "cnn" / "filters"),
      state_(std::make_shared<State>()),
      kept_(std::make_shared<Profile>()) {
    kept_->sites = std::make_shared<SitesOff>();
    kept_->kept = true;
    if (settings_ != nullptr) {
        state_->enabled = Preferences(*settings_).get(preferences::kContentFilter);
        for (const auto& [site, value] : settings_->sitesWith(site_values::kFilter)) {
            if (value == "off") {
                kept_->sites->set(site, true);
            }
        }
    }
    updateTimer_.setInterval(std::chrono::hours(1));
    connect(&updateTimer_, &QTimer::timeout, this, [this] { updateLists(false); });
}

ContentFilter::~ContentFilter() {
    // A std::thread that is still joinable when destroyed ends the program, so each of the two
    // must be joined or detached here.
    if (reader_.joinable()) {
        reader_.join();  // a fraction of a second
    }
    // A download may take its time: the browser does not wait for it to close. The worker
    // holds only its own copies, and its answer finds no filter and is dropped.
    if (updater_.joinable()) {
        updater_.detach();
    }
}

void ContentFilter::start() {
    started_.start();
    reload();
    // With this as its context, the call is dropped if the filter is destroyed within the minute.
    QTimer::singleShot(std::chrono::minutes(1), this, [this] { updateLists(false); });
    updateTimer_.start();
}

void ContentFilter::reload() {
    if (reading_) {
        readAgain_ = true;  // once the reading under way is done
        return;
    }
    if (reader_.joinable()) {
        reader_.join();  // ended: it answered
    }
    reading_ = true;
    // What to read: the default lists, the subscribed lists that are on and have a copy, and
    // the user's own rules.
    std::vector<std::pair<std::string, std::filesystem::path>> files;
    for (const auto& path : defaultListFiles()) {
        files.emplace_back(path.filename().string(), path);
    }
    for (const FilterSubscription& list : subscriptions_.all()) {
        if (list.enabled) {
            files.emplace_back(list.address, subscriptions_.copyOf(list.address));
        }
    }
    using Counts = std::map<std::string, ListCount>;
    auto done = ui::answerOn<std::shared_ptr<const FilterSet>, Counts>(
        this, std::function<void(std::shared_ptr<const FilterSet>, Counts)>(
                  [this](std::shared_ptr<const FilterSet> filters, Counts counts) {
                      const bool first = state_->filters == nullptr;
                      state_->filters = std::move(filters);
                      state_->counts = std::move(counts);
                      refreshScripts();
                      reading_ = false;
                      if (first) {
                          readyAfter_ = started_.isValid() ? started_.elapsed() : -1;
                          emit ready();
                      }
                      emit changed();
                      emit listsChanged();
                      if (readAgain_) {
                          readAgain_ = false;
                          reload();
                      }
                  }));
    reader_ = std::thread([files, ownRules = myRules().toStdString(), done] {
        auto filters = std::make_shared<FilterSet>();
        Counts counts;
        for (const auto& [name, path] : files) {
            counts[name] = filters->addList(fileText(path));
        }
        filters->addList(ownRules);
        filters->build();
        done(std::move(filters), std::move(counts));
    });
}

void ContentFilter::updateLists(bool all) {
    // Unlike in reload(), a call made while an update runs is dropped and not remembered, even
    // with all set.
    if (updating_) {
        return;
    }
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    std::vector<std::pair<std::string, std::filesystem::path>> lists;
    for (const FilterSubscription& list : subscriptions_.all()) {
        // A list recorded with no rules is due whatever its age, so it is tried again at each
        // hourly tick.
        if (list.enabled &&
            (all || now - list.updated >= FilterSubscriptions::kUpdateEvery || list.rules == 0)) {
            lists.emplace_back(list.address, subscriptions_.copyOf(list.address));
        }
    }
    if (lists.empty()) {
        return;
    }
    if (updater_.joinable()) {
        updater_.join();  // ended: it answered
    }
    // Set before the signal, so that a listener asking isUpdating() already sees the update.
    updating_ = true;
    emit listsChanged();
    auto done = ui::answerOn<std::vector<ListUpdate>>(
        this, std::function<void(std::vector<ListUpdate>)>(
                  [this](std::vector<ListUpdate> updates) { updated(updates); }));
    // The lists are fetched one after another and answered together: a slow one delays the rest,
    // but the batch costs one reload at most.
    updater_ = std::thread([lists, done] {
        std::vector<ListUpdate> updates;
        for (const auto& [address, copy] : lists) {
            updates.push_back(updateList(address, copy));
        }
        done(std::move(updates));
    });
}

void ContentFilter::updated(const std::vector<ListUpdate>& updates) {
    updating_ = false;
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    bool came = false;
    for (const ListUpdate& update : updates) {
        if (update.ok) {
            subscriptions_.recordUpdate(update.address, static_cast<std::int64_t>(update.rules),
                                        now, update.title);
            came = true;
        } else {
            subscriptions_.recordFailure(update.address, update.failure);
        }
    }
    emit listsChanged();
    // When every list failed, the rules in use stay and nothing is read again.
    if (came) {
        reload();
    }
}

QString ContentFilter::myRules() const {
    return settings_ != nullptr
               ? QString::fromStdString(Preferences(*settings_).get(preferences::kMyFilterRules))
               : QString();
}

void ContentFilter::setMyRules(const QString& rules) {
    // Without settings there is nowhere to keep the rules, and reload() takes them from there.
    // Unchanged text is spared a whole reading.
    if (settings_ == nullptr || rules == myRules()) {
        return;
    }
    // Stored first, because reload() gets the rules back through myRules().
    Preferences(*settings_).set(preferences::kMyFilterRules, rules.toStdString());
    reload();
}

std::map<std::string, std::size_t> ContentFilter::defaultListRules() const {
    std::map<std::string, std::size_t> counts;
    for (const auto& path : defaultListFiles()) {
        const auto it = state_->counts.find(path.filename().string());
        counts[path.filename().string()] = it != state_->counts.end() ? it->second.rules : 0;
    }
    return counts;
}

std::size_t ContentFilter::rulesOverLimit(const std::string& list) const {
    const auto it = state_->counts.find(list);
    return it != state_->counts.end() ? it->second.overLimit : 0;
}

bool ContentFilter::isReady() const {
    return state_->filters != nullptr;
}

bool ContentFilter::isEnabled() const {
    return state_->enabled;
}

void ContentFilter::setEnabled(bool enabled) {
    if (enabled == state_->enabled) {
        return;
    }
    // The rule set stays loaded while the filter is off, so switching it on again needs no
    // reading. The flag is set before changed(), as the engines' new script depends on it.
    state_->enabled = enabled;
    if (settings_ != nullptr) {
        Preferences(*settings_).set(preferences::kContentFilter, enabled);
    }
    emit changed();
}

bool ContentFilter::isOffOn(const QString& host, const Profile* profile) const {
    return (profile != nullptr ? *profile : *kept_).sites->covers(host.toLower().toStdString());
}

void ContentFilter::setOffOn(const QString& host, bool off, Profile* profile) {
    Profile& own = profile != nullptr ? *profile : *kept_;
    const std::string site = host.toLower().toStdString();
    if (site.empty()) {
        return;
    }
    own.sites->set(site, off);
    if (own.kept && settings_ != nullptr) {
        if (off) {
            settings_->setValue(site, site_values::kFilter, "off");
        } else {
            const std::set<std::string> still = own.sites->own();
            for (const auto& [name, value] : settings_->sitesWith(site_values::kFilter)) {
                if (!still.contains(name)) {
                    settings_->remove(name, site_values::kFilter);
                }
            }
        }
    }
    if (own.kept) {
        refreshScripts();  // the private windows see the kept sites too
    } else {
        refreshScript(own);
    }
    emit changed();
}

void ContentFilter::refreshScript(Profile& profile) {
    if (state_->filters != nullptr) {
        profile.script = QString::fromStdString(
            state_->filters->hiding().script(siteSheetAddress(++profile.scripts)));
    }
}

void ContentFilter::refreshScripts() {
    refreshScript(*kept_);
    std::erase_if(privateProfiles_, [](const std::weak_ptr<Profile>& p) { return p.expired(); });
    for (const std::weak_ptr<Profile>& weak : privateProfiles_) {
        if (const std::shared_ptr<Profile> profile = weak.lock()) {
            refreshScript(*profile);
        }
    }
}

std::shared_ptr<ContentFilter::Profile> ContentFilter::attach(Engine& engine, QObject* window,
                                                              bool privateWindow) {
    std::shared_ptr<Profile> profile = kept_;
    if (privateWindow) {
        profile = std::make_shared<Profile>();
        profile->sites = std::make_shared<SitesOff>(kept_->sites);
        refreshScript(*profile);
        privateProfiles_.push_back(profile);
    }
    engine.setRequestFilter(std::make_shared<Decider>(state_, profile->sites));
    const auto sheets = [state = state_, sites = std::shared_ptr<const SitesOff>(profile->sites)](
                            const QUrl& address, const QUrl& origin) -> std::optional<QByteArray> {
        const QString path = address.path(QUrl::FullyDecoded);
        if (!path.startsWith(QLatin1String(kSiteSheetPath.data(), kSiteSheetPath.size()))) {
            return std::nullopt;
        }
        // The host as the frame has it (an international name in its ASCII form), and as the
        // lists may write it. A frame gets the sheets of its own host alone: another's, empty
        // or not, would tell it where the filter is off, in this window or another.
        const QString host = path.section(QLatin1Char('/'), 2);
        if (host.isEmpty() || host.toLower() != hostOfOrigin(origin)) {
            return std::nullopt;
        }
        if (!state->enabled || state->filters == nullptr) {
            return QByteArray();
        }
        const std::string ascii = host.toLower().toStdString();
        const std::string unicode = QUrl::fromAce(host.toLatin1()).toStdString();
        if (sites->covers(ascii) || sites->covers(unicode)) {
            return QByteArray();
        }
        const ElementHiding& hiding = state->filters->hiding();
        if (!address.hasQuery()) {
            std::string sheet = hiding.siteSheet(ascii);
            if (unicode != ascii) {
                sheet += hiding.siteSheet(unicode);
            }
            return QByteArray::fromStdString(sheet);
        }
        const QList<QByteArray> parts =
            address.query(QUrl::FullyEncoded).toLatin1().split(',').mid(0, kMostKeys);
        std::vector<std::string> keys;
        keys.reserve(static_cast<std::size_t>(parts.size()));
        for (const QByteArray& part : parts) {
            keys.push_back(QByteArray::fromPercentEncoding(part).toStdString());
        }
        return QByteArray::fromStdString(hiding.genericSheet(ascii, keys));
    };
    engine.setPageSheets(sheets);
    const auto place = [this, &engine, weak = std::weak_ptr<Profile>(profile),
                        placed = std::make_shared<QString>()] {
        const std::shared_ptr<Profile> own = weak.lock();
        const QString script = own != nullptr && state_->enabled ? own->script : QString();
        if (script == *placed) {
            return;  // another profile's change
        }
        *placed = script;
        // In the page's world: a world of its own would cost every frame several milliseconds
        // more, and the page gains nothing from it (the script holds no rules).
        engine.setDocumentScript(QString::fromLatin1(kScriptName), script,
                                 Engine::ScriptWorld::Page);
    };
    place();
    connect(this, &ContentFilter::changed, window, place);
    return profile;
}

bool ContentFilter::blocksPopup(const QString& address, const QString& page,
                                const Profile* profile) const {
    if (!state_->enabled || state_->filters == nullptr) {
        return false;
    }
    const std::string pageText = page.toStdString();
    if ((profile != nullptr ? *profile : *kept_)
            .sites->covers(FilterRequest(pageText, pageText, RequestType::Document).pageHost)) {
        return false;
    }
    return state_->filters->network().decidePopup(address.toStdString(), pageText).blocked;
}

std::shared_ptr<const FilterSet> ContentFilter::filters() const {
    return state_->filters;
}

}  // namespace tarvel
