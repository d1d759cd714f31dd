// An ad-heavy page, filter on and off: how many requests it makes and how long it takes to
// load; and what the element hiding script costs a frame (a page of 30 frames). The browser in
// this process, every host mapped to a loopback server, as the end-to-end tests run it. Needs
// an X display.
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/ad_page.h"
#include "browser/engine/software_compositing.h"
#include "browser/filtering/content_filter.h"
#include "browser/shell/browser_commands.h"
#include "browser/shell/main_window.h"
#include "browser/shell/tab_list.h"
#include "browser/shell/tab_set.h"
#include "common/ui/tab_strip.h"
#include "tests/e2e/browser_harness.h"

namespace {

using tarvel::test::BrowserHarness;

// The number f keeps the 30 addresses of one page apart, and the round those of different pages.
// The count of 30 is also the divisor of the per-frame figure at the end of main.
std::string framesPage(int round) {
    std::string html =
        "<!DOCTYPE html><html><head><meta charset='utf-8'><title>框架</title>"
        "</head><body>";
    for (int i = 0; i < 30; ++i) {
        html += "<iframe width=100 height=60 src='/own/f.html?round=" + std::to_string(round) +
                "&f=" + std::to_string(i) + "'></iframe>";
    }
    return html + "</body></html>";
}

// Takes a copy, so the caller's figures keep their order. Of seven values it gives the fourth, of
// an even count the upper of the middle two. It needs at least one value.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (::geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    // Qt takes this attribute only before the application object is made.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    tarvel::chooseSoftwareCompositing();
    // Zero, a negative number or a word gives one round, so that each median has a value.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    BrowserHarness browser;
    tarvel::bench::serveAdSite(browser);
    // Each round number is used once, for one state of the filter: 7 rounds need pages 0 to 13.
    for (int round = 0; round < 2 * rounds; ++round) {
        browser.page("/ad" + std::to_string(round), tarvel::bench::adPage(round));
        browser.page("/frames" + std::to_string(round), framesPage(round));
    }
    browser.page("/home", "<!DOCTYPE html><title>主页</title>");
    browser.start(browser.url("/home"));
    tarvel::MainWindow* window = browser.window();
    tarvel::ContentFilter& filter = window->contentFilter();
    // Without this wait the first filtered round could run before the lists are in use.
    BrowserHarness::waitFor([&] { return filter.isReady() && !filter.isReading(); });

    // Loads path in the tab and gives the milliseconds to its load's end.
    const auto load = [&](const std::string& path) {
        QElapsedTimer timer;
        timer.start();
        window->commands().loadInCurrentTab(QString::fromStdString(browser.url(path)));
        const int tab = window->tabSet().currentTab();
        // Two waits in this order: until the tab shows the new address, then until it stops
        // loading. The second alone could end at once on the idle state of the page before.
        BrowserHarness::waitFor([&] {
            return window->tabs().tabText(tab, 1) == QString::fromStdString(browser.url(path));
        });
        BrowserHarness::waitFor(
            [&] { return window->tabStrip().state(tab) != tarvel::ui::TabStrip::Loading; });
        return static_cast<double>(timer.nsecsElapsed()) / 1e6;
    };
    struct Figures {
        std::vector<double> ms, requests, framesMs;
    } on, off;
    // Taking turns spreads a drift of the machine over both states, instead of putting it all on
    // the later one.
    for (int round = 0; round < 2 * rounds; ++round) {
        const bool filtering = round % 2 == 0;  // on and off in turn
        filter.setEnabled(filtering);
        Figures& f = filtering ? on : off;
        const std::size_t before = browser.requests().size();
        f.ms.push_back(load("/ad" + std::to_string(round)));
        // The condition never holds, so this is a plain pause, outside the time load() has
        // measured.
        BrowserHarness::waitFor([] { return false; }, 300);  // late requests come in
        // The page's own request is taken off: 10 before and 61 after give 50. The frames page
        // loads after this count, and the next round counts afresh.
        f.requests.push_back(static_cast<double>(browser.requests().size() - before - 1));
        f.framesMs.push_back(load("/frames" + std::to_string(round)));
    }
    // The last round has an odd number and left the filter off.
    filter.setEnabled(true);
    std::printf("lists ready after the start, on a worker        %7lld ms\n",
                static_cast<long long>(filter.readyAfter()));
    std::printf("ad-heavy page (%d rounds each, medians)       filter on   filter off\n", rounds);
    std::printf("  requests made                               %9.0f   %10.0f\n",
                median(on.requests), median(off.requests));
    std::printf("  load time, ms                               %9.1f   %10.1f\n", median(on.ms),
                median(off.ms));
    std::printf("page of 30 frames, load time, ms              %9.1f   %10.1f\n",
                median(on.framesMs), median(off.framesMs));
    // Medians of 260 ms with the filter and 200 ms without give 2.00 ms a frame. All that the
    // filter adds to this page is in it, and noise can make it negative.
    std::printf("  element hiding per frame, ms                %9.2f\n",
                (median(on.framesMs) - median(off.framesMs)) / 30);
    return 0;
}
