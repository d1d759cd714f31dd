/*
 * Stands in for the engine: requests are noted in public containers for a test to read, and some
 * also change the state that later queries answer from. Events go the other way, to the receiver
 * given to start(), and only when the test calls reportCreated(), addBrowser() or closeBrowser().
 * These use that receiver without a check, so start() comes first. Nothing is loaded, printed or
 * downloaded.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "browser/engine/engine.h"

namespace tarvel::test {

// An engine that only records what it is asked; tests raise its events by hand through the
// receiver it was started with.
class FakeEngine : public Engine {
public:
    bool start(EngineEvents* events, QWidget*) override {
        events_ = events;
        return true;
    }
    // Makes a browser only when makesBrowsers is set; it is reported created by
    // reportCreated(), later, as the engine reports it from its event loop.
    BrowserKey createBrowser(const QString& address,
                             LoadOrigin origin = LoadOrigin::Browser) override {
        created.push_back(address);
        if (origin == LoadOrigin::Typed) {
            typed.push_back(address);
        }
        // The address is noted above even when no browser is made; 0 then means none, which no key
        // counted up from 100 equals.
        if (!makesBrowsers) {
            return 0;
        }
        // The key is live at once, so exists() is true before reportCreated() has told the
        // receiver of it.
        const BrowserKey key = nextKey++;
        live.insert(key);
        toReport.push_back(key);
        return key;
    }
    void reportCreated() {
        // The queue is emptied before the first event: a browser created from inside
        // onBrowserCreated() waits for the next call instead of changing the list being walked.
        for (const BrowserKey key : std::exchange(toReport, {})) {
            events_->onBrowserCreated(key);
        }
    }
    bool exists(BrowserKey browser) const override { return live.count(browser) != 0; }
    void show(BrowserKey browser) override { shown.push_back(browser); }
    void focus(BrowserKey browser) override { focused.push_back(browser); }
    // Only the request is noted; the browser stays live until the test calls closeBrowser().
    void close(BrowserKey browser) override { closeRequests.push_back(browser); }
    void closeAll() override { closedAll = true; }
    void quit() override { quitted = true; }
    // Tests fill back and forward by hand; goBack() and goForward() leave both sets as they are.
    bool canGoBack(BrowserKey browser) const override { return back.count(browser) != 0; }
    bool canGoForward(BrowserKey browser) const override { return forward.count(browser) != 0; }
    void goBack(BrowserKey browser) override { calls << QString("back %1").arg(browser); }
    void forgetOtherEntries(BrowserKey browser) override {
        back.erase(browser);
        calls << QString("forget %1").arg(browser);
    }
    void goForward(BrowserKey browser) override { calls << QString("forward %1").arg(browser); }
    void reload(BrowserKey browser) override { calls << QString("reload %1").arg(browser); }
    void load(BrowserKey browser, const QString& address,
              LoadOrigin origin = LoadOrigin::Browser) override {
        calls << QString("load %1 %2").arg(browser).arg(address);
        if (origin == LoadOrigin::Typed) {
            typed.push_back(address);
        }
    }
    void loadWithReferrer(BrowserKey browser, const QString& address,
                          const QString& referrer) override {
        // Both texts go in with one arg() call: chained, the %2 in an address holding "%2F" would
        // be taken as the next place and get the referrer.
        calls << QString("load %1 %2 referrer %3").arg(browser).arg(address, referrer);
    }
    void copySelection(BrowserKey browser) override { calls << QString("copy %1").arg(browser); }
    void exitFullScreen(BrowserKey browser) override {
        calls << QString("exit full screen %1").arg(browser);
    }

    void find(BrowserKey browser, const QString& text, bool backward, bool caseSensitive) override {
        // Searching "abc" backward with case in browser 100 gives "find 100 abc backward case";
        // options that are off add nothing.
        calls << QString("find %1 %2%3%4")
                     .arg(browser)
                     .arg(text, backward ? " backward" : "", caseSensitive ? " case" : "");
    }
    void setZoom(BrowserKey browser, double factor) override { zooms[browser] = factor; }
    double zoom(BrowserKey browser) const override {
        const auto it = zooms.find(browser);
        return it != zooms.end() ? it->second : 1.0;
    }
    void setMuted(BrowserKey browser, bool muted) override {
        // The flag is written as a number: muting browser 100 gives "muted 100 1".
        calls << QString("muted %1 %2").arg(browser).arg(muted);
        if (muted) {
            mutedPages.insert(browser);
        } else {
            mutedPages.erase(browser);
        }
    }
    bool isMuted(BrowserKey browser) const override { return mutedPages.count(browser) != 0; }
    void print(BrowserKey browser, QPrinter*, std::function<void(bool)> done) override {
        calls << QString("print %1").arg(browser);
        // Called before print() returns, so the caller must be ready for its callback to run
        // inside its own call; an empty one would throw.
        done(true);
    }
    void printToPdf(BrowserKey browser, const QString& path,
                    std::function<void(bool)> done) override {
        calls << QString("pdf %1 %2").arg(browser).arg(path);
        done(true);
    }

    void pauseDownload(quint32 id) override { calls << QString("pause %1").arg(id); }
    void resumeDownload(quint32 id) override { calls << QString("resume %1").arg(id); }
    void cancelDownload(quint32 id) override { calls << QString("cancel %1").arg(id); }
    void downloadAgain(const QString& address, const QString& path) override {
        calls << QString("again %1 %2").arg(address, path);
    }
    void clearBrowsingData(bool cookies, bool cache, bool visitedLinks) override {
        calls << QString("clear %1 %2 %3").arg(cookies).arg(cache).arg(visitedLinks);
    }
    QByteArray saveHistory(BrowserKey browser) const override {
        // Gives back the bytes restoreHistory() or the test stored, unchanged, or an empty array
        // for a browser with none.
        const auto it = histories.find(browser);
        return it != histories.end() ? it->second : QByteArray();
    }
    void restoreHistory(BrowserKey browser, const QByteArray& state) override {
        histories[browser] = state;
        calls << QString("restore %1").arg(browser);
    }

    void setRequestFilter(std::shared_ptr<RequestFilter> filter) override {
        requestFilter = std::move(filter);
    }
    void setDocumentScript(const QString& name, const QString& source, ScriptWorld) override {
        // A second script of the same name replaces the first; the world it is meant for is not
        // kept.
        scripts[name] = source;
    }
    void setPageSheets(PageSheets sheets) override { pageSheets = std::move(sheets); }

    EngineEvents* events() const { return events_; }

    // A browser the engine now has, reported as created.
    BrowserKey addBrowser() {
        // Works whatever makesBrowsers says and adds nothing to created. The key is live before
        // the event, so the receiver can already ask about it.
        const BrowserKey key = nextKey++;
        live.insert(key);
        events_->onBrowserCreated(key);
        return key;
    }
    // The engine reports that a browser closes.
    void closeBrowser(BrowserKey key) {
        // The event comes before the erase, so exists() still holds while the receiver handles it.
        events_->onCanClose(key);
        live.erase(key);
    }

    bool makesBrowsers = false;
    std::vector<BrowserKey> toReport;
    std::vector<QString> created;
    // The addresses loaded or created as typed by the user (LoadOrigin::Typed).
    std::vector<QString> typed;
    std::vector<BrowserKey> shown;
    std::vector<BrowserKey> focused;
    std::vector<BrowserKey> closeRequests;
    // One line per request, in the order made, for all browsers together. Requests with a
    // container of their own, such as show() or setZoom(), are not here, so their order against
    // these is not known.
    QStringList calls;
    std::set<BrowserKey> live;
    std::map<BrowserKey, double> zooms;
    std::set<BrowserKey> mutedPages;
    std::map<BrowserKey, QByteArray> histories;
    std::set<BrowserKey> back;
    std::set<BrowserKey> forward;
    std::shared_ptr<RequestFilter> requestFilter;
    std::map<QString, QString> scripts;  // by name
    PageSheets pageSheets;
    bool closedAll = false;
    bool quitted = false;
    // Shared by createBrowser() and addBrowser(), so their keys never meet.
    BrowserKey nextKey = 100;

private:
    EngineEvents* events_ = nullptr;
};

}  // namespace tarvel::test
