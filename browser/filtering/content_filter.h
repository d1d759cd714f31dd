#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tarvel {

class Engine;
class FilterSet;
class SiteSettings;

// 广告过滤, one for the whole browser: its lists, read on a worker at start, decide every
// request of every window's pages and hide ad elements in their frames, except on the sites
// the user switched it off on. Private windows filter too, and what they switch off lasts as
// long as the run.
class ContentFilter : public QObject {
    Q_OBJECT
public:
    // settings (may be null) keeps the switch and the sites it is off on.
    ContentFilter(SiteSettings* settings, std::vector<std::filesystem::path> lists,
                  QObject* parent = nullptr);
    ~ContentFilter() override;

    // Reads the lists on a worker; ready() is reported once they decide requests. Until then
    // every request passes: the first page never waits for the lists.
    void start();
    bool isReady() const;
    bool isEnabled() const;
    void setEnabled(bool enabled);
    // Whether the filter is off on pages of host (it or a parent domain switched off).
    bool isOffOn(const QString& host) const;
    // keep: kept with the site's settings; otherwise for this run (a private window's).
    void setOffOn(const QString& host, bool off, bool keep);
    // Puts the filter before the requests of engine's pages and its hiding in their frames,
    // for as long as window lives.
    void attach(Engine& engine, QObject* window);
    // Whether a pop-up to address, opened by the page at page, is an ad the lists name.
    bool blocksPopup(const QString& address, const QString& page) const;
    // The lists' rules, once ready (null before).
    std::shared_ptr<const FilterSet> filters() const;

    struct State;

signals:
    void ready();
    // The lists, the switch or a site's choice changed: every engine's script was replaced.
    void changed();

private:
    void refreshScript();

    SiteSettings* settings_;
    std::vector<std::filesystem::path> lists_;
    std::shared_ptr<State> state_;
    std::thread reader_;
};

}  // namespace tarvel
