/*
 * Builds the tab set, the page commands and the page event handler around a fake engine and a fake
 * navigation view, while the tab strip and tab list are real. Tests drive it from both ends:
 * browsers added to the engine come back through the handler as tabs, and commands end up as calls
 * recorded by the engine. Hooks and signals are turned into counters and lists that tests compare.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "browser/shell/browser_commands.h"
#include "browser/shell/navigation_view.h"
#include "browser/shell/page_event_handler.h"
#include "browser/shell/tab_list.h"
#include "browser/shell/tab_set.h"
#include "common/ui/tab_strip.h"
#include "tests/support/fake_engine.h"

namespace tarvel::test {

class FakeNavigationView : public NavigationView {
public:
    void setBackEnabled(bool enabled) override { back = enabled; }
    void setForwardEnabled(bool enabled) override { forward = enabled; }
    void setAddressText(const QString& text) override { address = text; }
    QString addressText() const override { return address; }

    bool back = false;
    bool forward = false;
    QString address;
};

// The tab set and the page events on a fake engine, with a real tab strip.
class ShellFixture : public testing::Test {
protected:
    ShellFixture() {
        strip.resize(800, 28);
        // The hooks read the fixture's fields at each call, so a test may change pageFocused or
        // habits between two steps.
        tabSet = std::make_unique<TabSet>(
            strip, tabs, view,
            TabSet::Hooks{[] { return QString("http://home.test/"); }, [this] { ++refreshes; },
                          [this] { ++relayouts; }, [this] { ++lastTabClosed; },
                          [this] { return pageFocused; }, [this] { return habits; }});
        commands = std::make_unique<BrowserCommands>(engine, tabs, *tabSet, view,
                                                     [] { return QString("http://home.test/"); });
        handler = std::make_unique<PageEventHandler>("/run", engine, tabs, *tabSet, strip, view,
                                                     *commands);
        PageEvents& events = handler->events();
        QObject::connect(&events, &PageEvents::pageFullScreenChanged,
                         [this](BrowserKey, bool on) { fullScreenReports.push_back(on); });
        // Counts the start page's load too, which adds nothing to visits.
        QObject::connect(&events, &PageEvents::loadEnded, [this] { ++loadsEnded; });
        QObject::connect(
            &events, &PageEvents::visited,
            [this](BrowserKey, const QString& a, const QString& t) { visits.push_back({a, t}); });
        // Comes last because the engine reports to the handler, which must exist by then.
        engine.start(handler.get(), nullptr);
    }

    // Opens n tabs; the last one opened is current.
    std::vector<BrowserKey> openTabs(int n) {
        // Tab positions count from 1: on an empty strip, keys[0] belongs to tab 1.
        std::vector<BrowserKey> keys;
        for (int i = 0; i < n; ++i) {
            keys.push_back(engine.addBrowser());
        }
        return keys;
    }

    // Declaration order matters: the objects below hold references to those above, and are
    // destroyed before them.
    FakeEngine engine;
    FakeNavigationView view;
    ui::TabStrip strip;
    TabList tabs{engine, view};
    std::unique_ptr<TabSet> tabSet;
    std::unique_ptr<BrowserCommands> commands;
    std::unique_ptr<PageEventHandler> handler;
    int refreshes = 0;
    int relayouts = 0;
    int lastTabClosed = 0;
    bool pageFocused = false;
    TabHabits habits;
    std::vector<bool> fullScreenReports;
    int loadsEnded = 0;
    std::vector<std::pair<QString, QString>> visits;
};

}  // namespace tarvel::test
