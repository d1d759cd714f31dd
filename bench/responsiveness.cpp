// How long the window's event loop is held (a probe timer on the interface thread notes every
// tick that comes late) while Tarvel does what takes long: it starts on a 1,000,000-row history
// and takes 30 key releases in its first five seconds, opens 20 tabs of Chinese pages, restores
// a 20-tab session, deletes 10,000 history rows, imports 100,000 favourites, downloads 1 GB
// from a loopback server and converts a page of 10,000 characters between Traditional and
// Simplified Chinese; then types 30 keys into the address box once the 1,000,000 rows are
// indexed (the ranking), takes a picture of a whole page three screens long, shows a long article
// in 阅读模式, and strokes the mouse while 10 tabs load. Needs an X display (and xdotool).
//   bench_responsiveness [start|tabs|restore|delete|import|download|convert|ranking|screenshot|
//                         reader|strokes ...] (default: all of these)
//   bench_responsiveness passwords: 100,000 logins imported through 设置 → 密码 (among the
//                         default ones too)
//   bench_responsiveness ads: 20 tabs of ad-heavy pages with the content filter on, alone in its
//                         process (the engine takes the loopback server for its proxy)
//   bench_responsiveness hostile: 5 tabs of pages of 100 pictures, 20 of them at addresses of
//                         60 KB, with the usual lists, then with a hostile list subscribed to
//                         (200 000 regexes, patterns of many "^", 100 000 rules under one word)
//   BENCH_HISTORY_ROWS: the history's rows for start and ranking (default 1000000)
#include <unistd.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "bench/ad_page.h"
#include "bench/generated_history.h"
#include "bench/hostile_list.h"
#include "bench/stall_probe.h"
#include "browser/downloads/downloads_list.h"
#include "browser/engine/engine.h"
#include "browser/engine/software_compositing.h"
#include "browser/filtering/content_filter.h"
#include "browser/history/history_window.h"
#include "browser/passwords/password_settings_page.h"
#include "browser/passwords/password_vault.h"
#include "browser/reading/chinese_conversion.h"
#include "browser/reading/reader_view.h"
#include "browser/screenshot/screenshot_tool.h"
#include "browser/session/session_keeper.h"
#include "browser/shell/browser_commands.h"
#include "browser/shell/page_event_handler.h"
#include "browser/shell/tab_list.h"
#include "browser/shell/toolbar.h"
#include "browser/site_settings/site_settings.h"
#include "collect/favourites_library.h"
#include "collect/windows/favourites_window.h"
#include "common/ui/edit_box.h"
#include "common/ui/tab_strip.h"
#include "common/ui/transfer_window.h"
#include "tests/e2e/browser_harness.h"
#include "tests/support/loopback_server.h"
#include "tests/support/open_browser_store.h"

namespace {

namespace fs = std::filesystem;
using tarvel::bench::StallProbe;
using tarvel::test::BrowserHarness;

const char* const kWords[] = {"新闻", "中心", "国际", "财经", "体育", "科技", "北京", "上海",
                              "发布", "记者", "报道", "经济", "发展", "城市", "文化", "教育",
                              "天气", "交通", "市场", "企业", "政策", "研究", "健康", "旅游"};

// Each word has two characters, so count 100 gives a paragraph of 200. The text depends only on
// the generator's state, which the callers seed with fixed numbers.
std::string words(std::mt19937& random, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += kWords[random() % std::size(kWords)];
    }
    return text;
}

// A portal's front page as Chinese news sites make them: a menu, 300 headlines, long articles,
// a table, and a script that builds part of the page on load.
std::string chinesePage(int n) {
    // Seeded with the page number, so Tarvel and the baseline get the same text for the same n.
    std::mt19937 random(static_cast<unsigned>(n));
    std::string html = "<!DOCTYPE html><html><head><meta charset='utf-8'><title>" +
                       words(random, 3) + " 第" + std::to_string(n) + "版</title><style>";
    // Sixty classes, c0 to c59, which the headlines below take in turn by i % 60. The colours run
    // from #100 to #159, each a valid three-digit hex colour.
    for (int i = 0; i < 60; ++i) {
        html += ".c" + std::to_string(i) + "{margin:" + std::to_string(i % 7) + "px;color:#" +
                std::to_string(100 + i) + ";font-size:" + std::to_string(12 + i % 6) + "px}";
    }
    html += "</style></head><body><div class='c1'>";
    for (int i = 0; i < 30; ++i) {
        html += "<a class='c2' href='#m" + std::to_string(i) + "'>" + words(random, 1) + "</a> ";
    }
    html += "</div><ul>";
    for (int i = 0; i < 300; ++i) {
        html += "<li class='c" + std::to_string(i % 60) + "'><a href='/a/" + std::to_string(i) +
                "'>" + words(random, 3 + i % 4) + "</a> <span>12-1" + std::to_string(i % 10) +
                "</span></li>";
    }
    html += "</ul>";
    for (int i = 0; i < 40; ++i) {
        html += "<p>" + words(random, 100) + "。</p>";
    }
    html += "<table>";
    for (int i = 0; i < 50; ++i) {
        html += "<tr><td>" + words(random, 2) + "</td><td>" + std::to_string(i * 37 % 1000) +
                "</td><td>" + words(random, 4) + "</td></tr>";
    }
    html +=
        "</table><div id='more'></div><script>window.onload = () => { const more = "
        "document.getElementById('more'); for (let i = 0; i < 500; ++i) { const d = "
        "document.createElement('div'); d.textContent = '推荐阅读 ' + i; more.appendChild(d); "
        "} };</script></body></html>";
    return html;
}

// A bookmark file of count links in folders of a thousand.
std::string bookmarkFile(int count) {
    // A fixed seed makes the same file on every run.
    std::mt19937 random(5);
    std::string html =
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" "
        "CONTENT=\"text/html; charset=UTF-8\">\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n"
        "<DL><p>\n<DT><H3>书签栏</H3>\n<DL><p>\n";
    for (int i = 0; i < count; ++i) {
        // Link 0 only opens a folder; every thousandth after it first closes the one before. With
        // 100,000 links that makes 100 folders, numbered 0 to 99.
        if (i % 1000 == 0) {
            html += (i > 0 ? "</DL><p>\n" : "") + std::string("<DT><H3>") + words(random, 2) +
                    std::to_string(i / 1000) + "</H3>\n<DL><p>\n";
        }
        html += "<DT><A HREF=\"https://www.example" + std::to_string(i % 97) + ".cn/page/" +
                std::to_string(i) + ".html\" ADD_DATE=\"1700000000\">" + words(random, 3) +
                "</A>\n";
    }
    // Three lists are still open here: the last folder, the bookmark bar and the root.
    return html + "</DL><p>\n</DL><p>\n</DL><p>\n";
}

bool waitUntil(const std::function<bool()>& condition, int seconds) {
    return BrowserHarness::waitFor(condition, seconds * 1000);
}

// Waits through waitUntil instead of sleeping: the scenarios' timers and the page views live on
// this thread and would stand still in a sleep. The limit of 600 seconds is far above the pauses
// used here, 3 seconds at most.
void pause(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    waitUntil([&] { return timer.elapsed() >= milliseconds; }, 600);
}

// Prints one row under the headings from main. Both goals must hold for "yes": a longest stall of
// 49 ms with a p99 of 17 ms gives "no". A scenario that ran out of time says so whatever its
// figures are, since they cover only part of the work.
void report(const std::string& scenario, const StallProbe& probe, bool ok = true) {
    const StallProbe::Figures f = probe.figures();
    const bool met = f.longestMs <= 50 && f.p99Ms <= 16;
    std::printf("%-44s %7.1f %7zu %7zu %8.1f %7.1f %7.2f %8.1f  %s\n", scenario.c_str(), f.seconds,
                f.ticks, f.stalls, f.longestMs, f.longestCpuMs, f.p99Ms, f.longestAtS,
                !ok   ? "did not finish"
                : met ? "yes"
                      : "no");
    // Shows each row as its scenario ends, also when the output goes to a pipe or a file, where
    // stdout would otherwise hold it back.
    std::fflush(stdout);
}

// Opens count pages one after another, one every intervalMs, each with open(its number).
class Opener {
public:
    Opener(int count, int intervalMs, std::function<void(int)> open) {
        QObject::connect(&timer_, &QTimer::timeout, [this, count, open = std::move(open)] {
            if (opened_ < count) {
                open(opened_++);
            } else {
                timer_.stop();
            }
        });
        timer_.start(intervalMs);
    }

private:
    QTimer timer_;
    int opened_ = 0;
};

// The size Tarvel's window had, which the baseline's window takes.
QSize windowSize(1600, 1000);

// The baseline: the engine's own view in tabs with an edit box above them and nothing of
// Tarvel, doing the same in the same run; its figures go beside Tarvel's.
class BareBrowser {
public:
    // Serves the pages under the numbers that tabsAndRestore gives them: /home is page 0 and
    // /news/N is page N + 1, so both browsers render the same content. The routes are set before
    // the server starts.
    BareBrowser() {
        server_.server().Get(
            R"(/news/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
                response.set_content(chinesePage(std::stoi(request.matches[1]) + 1),
                                     "text/html; charset=utf-8");
            });
        server_.server().Get("/home", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(chinesePage(0), "text/html; charset=utf-8");
        });
        // The attachment header makes the engine download the answer instead of showing it. The
        // body is 2^30 bytes sent from one shared block of 1 MiB; each call sends at most the
        // length asked for, so the last one does not run past the end.
        server_.server().Get("/big.bin", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("Content-Disposition", "attachment; filename=\"big.bin\"");
            response.set_content_provider(
                std::uint64_t{1} << 30, "application/octet-stream",
                [](std::size_t, std::size_t length, httplib::DataSink& sink) {
                    static const std::string block(1 << 20, 'x');
                    return sink.write(block.data(), std::min(length, block.size()));
                });
        });
        server_.start();
        layout_ = new QVBoxLayout(&window_);
        layout_->addWidget(&box_);
        layout_->addWidget(&tabs_);
        window_.resize(windowSize);
    }
    // Deletes the views while the tab widget, the window and the server still exist. Deleting a
    // page takes it out of the tab widget, so widget(0) is the next one each time and the count
    // falls to zero.
    ~BareBrowser() {
        window_.close();
        while (tabs_.count() > 0) {
            delete tabs_.widget(0);
        }
    }
    std::string url(const std::string& path) const { return server_.url(path); }
    // A new tab loading the address, made current once it has loaded.
    QWebEngineView* open(const std::string& address) {
        // The view belongs to the tab widget, and the connection ends with the view. The counter
        // goes up on every finished load, a failed one included, because the signal's success flag
        // is not looked at.
        auto* view = new QWebEngineView(&tabs_);
        QObject::connect(view, &QWebEngineView::loadFinished, [this, view] {
            tabs_.setCurrentWidget(view);
            ++loads_;
        });
        tabs_.addTab(view, QString::number(tabs_.count() + 1));
        view->load(QUrl(QString::fromStdString(address)));
        return view;
    }
    void show() { window_.show(); }
    bool visible() const { return window_.isVisible(); }
    int loads() const { return loads_; }
    QLineEdit& box() { return box_; }

private:
    tarvel::test::LoopbackServer server_;
    // Declared before box_ and tabs_, and so destroyed after them. The layout makes both children
    // of this window; going first, they leave its list of children, and the window does not delete
    // them a second time.
    QWidget window_;
    // Owned by window_, which deletes it.
    QVBoxLayout* layout_;
    QLineEdit box_;
    QTabWidget tabs_;
    // Counts from construction on and is never reset, so waits must include the home page.
    int loads_ = 0;
};

// Besides answering, notes the window's size for the BareBrowser objects made later. Until a
// visible window has been seen here, the size stays 1600 by 1000.
bool visible(BrowserHarness& browser) {
    if (browser.window() != nullptr && browser.window()->isVisible()) {
        windowSize = browser.window()->size();
        return true;
    }
    return false;
}

int finishedLoads(BrowserHarness& browser) {
    return static_cast<int>(browser.window()->events().finishedLoads());
}

// Starts the browser on its home page and lets it settle.
void startOnHome(BrowserHarness& browser) {
    // Waits for two finished loads because Tarvel's start page comes before the home page. The
    // result is not checked: after 60 seconds the scenario goes on, and its own waits decide
    // whether it finished.
    browser.start(browser.url("/home"));
    waitUntil([&] { return finishedLoads(browser) >= 2; }, 60);
    pause(1000);
}

// Starts on a large history; a key is released every 150 ms from the window's showing on, as
// someone typing at once: 30 in the first five seconds.
// A run directory holding a generated history of rows (made once, then copied).
void withHistory(const fs::path& run, int rows) {
    const fs::path kept =
        fs::temp_directory_path() / ("tarvel-bench-history-" + std::to_string(rows) + ".db");
    if (!fs::exists(kept)) {
        std::fprintf(stderr, "making a history of %d rows (once)...\n", rows);
        tarvel::test::TempDir making;
        tarvel::bench::addGeneratedHistory(making.path(), rows);
        fs::copy_file(making / "cnn" / "convenient2.db", kept);
    }
    fs::create_directories(run / "cnn");
    fs::copy_file(kept, run / "cnn" / "convenient2.db");
}

void startScenario(int rows) {
    tarvel::test::TempDir dir;
    const fs::path run = dir / "Tarvel";
    withHistory(run, rows);

    BrowserHarness browser(run);
    browser.page("/home", chinesePage(0));
    const std::string typed = "xinwenzhongxintianqiyubaobeiji";
    std::size_t sent = 0;
    QTimer keys;
    QObject::connect(&keys, &QTimer::timeout, [&] {
        if (visible(browser) && sent < typed.size()) {
            tarvel::ui::EditBox* box = browser.window()->toolbar().addressBox();
            if (sent == 0) {
                box->clear();
            }
            QTest::keyClick(box, typed[sent++]);
        }
    });
    keys.start(150);
    StallProbe probe;
    probe.start([&] { return visible(browser); });
    browser.start(browser.url("/home"));
    const bool ok = waitUntil([&] { return sent == typed.size(); }, 60) &&
                    waitUntil([&] { return !browser.window()->suggestionsPending(); }, 60);
    pause(500);
    probe.stop();
    report("start, " + std::to_string(rows) + "-row history, 30 keys", probe, ok);
}

// The same start in the bare view: a page shown and 30 keys typed into its edit box.
void bareStart() {
    BareBrowser bare;
    std::size_t sent = 0;
    QTimer keys;
    QObject::connect(&keys, &QTimer::timeout, [&] {
        if (bare.visible() && sent < 30) {
            // The letters go from a to z and begin again: key 27 is a, and key 30 is d.
            QTest::keyClick(&bare.box(), static_cast<char>('a' + sent % 26));
            ++sent;
        }
    });
    keys.start(150);
    StallProbe probe;
    probe.start([&] { return bare.visible(); });
    bare.open(bare.url("/home"));
    bare.show();
    // This box has no suggestions to wait for, so the keys and the first page are enough.
    const bool ok = waitUntil([&] { return sent == 30 && bare.loads() >= 1; }, 60);
    pause(500);
    probe.stop();
    report("  bare engine view: start, 30 keys", probe, ok);
}

void bareTabs() {
    BareBrowser bare;
    bare.open(bare.url("/home"));
    bare.show();
    waitUntil([&] { return bare.loads() >= 1; }, 60);
    pause(1000);
    StallProbe probe;
    probe.start();
    Opener opener(20, 150, [&](int n) { bare.open(bare.url("/news/" + std::to_string(n))); });
    const bool ok = waitUntil([&] { return bare.loads() >= 21; }, 120);
    pause(2000);
    probe.stop();
    report("  bare engine view: open 20 tabs", probe, ok);
}

void bareDownload() {
    BareBrowser bare;
    tarvel::test::TempDir dir;
    QWebEngineView* view = bare.open(bare.url("/home"));
    bare.show();
    waitUntil([&] { return bare.loads() >= 1; }, 60);
    pause(1000);
    bool done = false;
    // Connected before the address is loaded, so the request finds its handler. The directory and
    // the finish signal are set before accept(), which starts the transfer; Qt takes a new
    // directory only until then.
    QObject::connect(
        view->page()->profile(), &QWebEngineProfile::downloadRequested,
        [&](QWebEngineDownloadRequest* download) {
            download->setDownloadDirectory(QString::fromStdString(dir.path().string()));
            QObject::connect(download, &QWebEngineDownloadRequest::isFinishedChanged,
                             [&done] { done = true; });
            download->accept();
        });
    StallProbe probe;
    probe.start();
    view->load(QUrl(QString::fromStdString(bare.url("/big.bin"))));
    const bool ok = waitUntil([&] { return done; }, 600);
    pause(500);
    probe.stop();
    report("  bare engine view: download 1 GB", probe, ok);
}

// Twenty tabs opened one after another, as links opened in new tabs; then the same twenty
// restored at the next start.
void tabsAndRestore(bool tabs, bool restore) {
    BrowserHarness browser;
    for (int i = 0; i < 20; ++i) {
        browser.page("/news/" + std::to_string(i), chinesePage(i + 1));
    }
    browser.page("/home", chinesePage(0));
    startOnHome(browser);

    StallProbe probe;
    probe.start();
    const int before = finishedLoads(browser);
    Opener opener(20, 150, [&](int n) {
        browser.window()->tabs().newBrowser(
            QString::fromStdString(browser.url("/news/" + std::to_string(n))));
    });
    bool ok = waitUntil([&] { return finishedLoads(browser) >= before + 20; }, 120);
    pause(2000);
    probe.stop();
    if (tabs) {
        report("open 20 tabs of Chinese pages", probe, ok);
    }
    if (!restore) {
        return;
    }
    tarvel::SessionKeeper::setRestoresEveryStart(browser.window()->siteSettings(), true);
    pause(1500);  // the session is kept within a second of a change
    browser.restart([&] { probe.start([&] { return visible(browser); }); });
    ok = waitUntil([&] { return browser.window()->tabStrip().count() == 21; }, 60);
    pause(3000);
    probe.stop();
    report("restore a 20-tab session", probe, ok);
}

// 10,000 history rows listed in 历史记录, selected and deleted.
void deleteScenario() {
    tarvel::test::TempDir dir;
    const fs::path run = dir / "Tarvel";
    // Written before the browser starts, so the rows are in place when it opens its history.
    tarvel::bench::addGeneratedHistory(run, 10000);
    BrowserHarness browser(run);
    browser.page("/home", chinesePage(0));
    startOnHome(browser);

    StallProbe probe;
    probe.start();
    // Opened with the probe running, so filling the list is measured along with the deleting.
    tarvel::HistoryWindow* window = browser.window()->openHistoryWindow();
    bool ok = waitUntil([&] { return !window->busy() && window->listedRows() >= 10000; }, 120);
    // The window lists the newest 5,000: select all and Delete until they are gone.
    for (int round = 0; ok && window->listedRows() > 2 && round < 10; ++round) {
        // Each round removes what is listed and then waits for the window to be idle. Ten rounds
        // are the limit: if rows remain after that, the check below reports the scenario as not
        // finished instead of looping on.
        pause(300);
        window->list()->selectAll();
        window->deleteSelected();
        ok = waitUntil([&] { return !window->busy(); }, 120);
    }
    ok = ok && window->listedRows() <= 2;  // the pages of this start stay
    pause(300);
    probe.stop();
    report("delete 10,000 history rows", probe, ok);
}

// 繁简转换 of a page of 10,000 Chinese characters in 100 paragraphs, to Simplified (the page in
// Traditional) and to Traditional (in Simplified), from the page menu's command until the last
// paragraph has turned.
void convertScenario() {
    const char* const traditional[] = {"頭髮乾燥時應該多喝水，", "這個軟體的開發者說，",
                                       "皇后在後宮裡發表報導，", "資訊科技產業蓬勃發展，",
                                       "國家經濟穩定增長。"};
    const char* const simplified[] = {"头发干燥时应该多喝水，", "这个软件的开发者说，",
                                      "皇后在后宫里发表报导，", "信息技术产业蓬勃发展，",
                                      "国家经济稳定增长。"};
    for (const bool toSimplified : {true, false}) {
        std::string body;
        for (int paragraph = 0; paragraph < 100; ++paragraph) {
            std::string text;
            while (QString::fromStdString(text).size() < 100) {
                text += (toSimplified ? traditional : simplified)[(paragraph + text.size()) % 5];
            }
            body += "<p id='p" + std::to_string(paragraph) + "'>" + text + "</p>";
        }
        BrowserHarness browser;
        browser.page("/home", chinesePage(0));
        browser.page("/text",
                     "<!DOCTYPE html><html><head><meta charset='utf-8'><title>繁简"
                     "</title></head><body>" +
                         body + "</body></html>");
        startOnHome(browser);
        browser.window()->commands().loadInCurrentTab(QString::fromStdString(browser.url("/text")));
        waitUntil([&] { return finishedLoads(browser) >= 3; }, 60);
        pause(1000);
        const QString before =
            browser
                .runScript(browser.currentBrowser(), "document.getElementById('p99').textContent")
                .toString();
        StallProbe probe;
        probe.start();
        browser.window()->chineseConversion().convert(
            browser.currentBrowser(), toSimplified
                                          ? tarvel::ChineseConversion::Direction::ToSimplified
                                          : tarvel::ChineseConversion::Direction::ToTraditional);
        const bool ok = waitUntil(
            [&] {
                return browser
                           .runScript(browser.currentBrowser(),
                                      "document.getElementById('p99').textContent")
                           .toString() != before;
            },
            60);
        pause(300);
        probe.stop();
        report(toSimplified ? "繁简: 10,000 characters to Simplified"
                            : "繁简: 10,000 characters to Traditional",
               probe, ok);
    }
}

// 100,000 links from a bookmark file into the favourites, through 导入收藏夹.
void importScenario() {
    tarvel::test::TempDir dir;
    fs::create_directories(dir / "cnn");
    fs::create_directories(dir / "Files" / "img");
    fs::copy_file(ICON_FILE, dir / "Files" / "img" / "url.ico");
    const fs::path file = dir / "bookmarks.html";
    std::ofstream(file) << bookmarkFile(100000);
    vuzaziz::FavouritesLibrary library{dir.path()};
    library.connect((dir / "cnn" / "Collection.db").string(), "key");
    library.openCollectWindow();
    pause(1000);

    StallProbe probe;
    probe.start();
    tarvel::ui::TransferWindow* transfer =
        library.window()->importFrom(QString::fromStdString(file.string()));
    const bool ok = waitUntil([&] { return transfer->ended(); }, 600);
    pause(500);
    probe.stop();
    report("import 100,000 favourites", probe, ok);
    library.closeWindows();
}

// 100,000 logins from a Chromium file, through 设置 → 密码 → 导入…, into a store that already
// holds a thousand.
void passwordImportScenario() {
    tarvel::test::TempDir dir;
    const fs::path file = dir / "Chrome Passwords.csv";
    {
        std::ofstream out(file);
        out << "name,url,username,password,note\n";
        for (int i = 0; i < 100000; ++i) {
            out << "www.example" << i % 997 << ".cn,https://www.example" << i % 997
                << ".cn/login,user" << i << ",pw-" << i * 7919 << ",\n";
        }
    }
    tarvel::test::OpenBrowserStore browserStore;
    tarvel::SiteSettings settings{&browserStore.database()};
    tarvel::PasswordVault vault{dir.path(), "TarvelBench"};
    tarvel::PasswordStore* store = nullptr;
    vault.withStore([&](tarvel::PasswordStore* opened) { store = opened; });
    waitUntil(
        [&] {
            return store != nullptr ||
                   vault.protection() == tarvel::PasswordVault::Protection::Unavailable;
        },
        60);
    if (store == nullptr) {
        std::printf("import 100,000 passwords: the store did not open\n");
        return;
    }
    for (int i = 0; i < 1000; ++i) {
        store->save("https://kept" + std::to_string(i) + ".cn", "user", "kept");
    }
    tarvel::PasswordSettingsPage page(vault, settings);
    page.resize(520, 220);
    page.show();
    waitUntil([&] { return page.isEnabled(); }, 60);
    pause(1000);

    StallProbe probe;
    probe.start();
    tarvel::ui::TransferWindow* transfer = page.importFile(QString::fromStdString(file.string()));
    const bool ok = waitUntil([&] { return transfer->ended(); }, 600);
    pause(500);
    probe.stop();
    report("import 100,000 passwords", probe, ok && page.savedGroup()->childCount() == 101000);
    transfer->close();
}

// 1 GB from the loopback server, after the save-as step.
void downloadScenario() {
    BrowserHarness browser;
    browser.page("/home", chinesePage(0));
    // The same 2^30 bytes that BareBrowser serves, so the two rows can be compared.
    browser.streamedDownload("/big.bin", std::uint64_t{1} << 30);
    startOnHome(browser);
    const fs::path target = browser.runDirectory() / "big.bin";
    // Set up before the download begins, as the save-as step would otherwise wait for a person.
    browser.answerSaveAs(target);

    StallProbe probe;
    probe.start();
    // The path is resolved against the home page, so it leads to the harness's own server.
    browser.runScript(browser.currentBrowser(), "location.href = '/big.bin'");
    const auto& entries = browser.window()->downloads().entries();
    // The list may still be empty when the wait begins, so that is tested before front(). Only the
    // state Done counts as finished; a download that stops in another state runs into the
    // ten-minute limit.
    const bool ok = waitUntil(
        [&] { return !entries.empty() && entries.front().state == tarvel::DownloadState::Done; },
        600);
    pause(500);
    probe.stop();
    browser.stopAnsweringSaveAs();
    report("download 1 GB", probe, ok);
    // Frees the space before bareDownload writes a file of the same size.
    fs::remove(target);
}

// Once the history's rows are indexed, 30 keys typed into the address box, 150 ms apart: each
// text's rows are ranked by how and where they match and by the page's use.
void rankingScenario(int rows) {
    tarvel::test::TempDir dir;
    const fs::path run = dir / "Tarvel";
    withHistory(run, rows);
    BrowserHarness browser(run);
    browser.page("/home", chinesePage(0));
    startOnHome(browser);
    pause(8000);  // the index is built on its own thread: 1.7 s for 1,000,000 rows
    const std::string typed = "xinwenzhongxintianqiyubaobeiji";
    std::size_t sent = 0;
    tarvel::ui::EditBox* box = browser.window()->toolbar().addressBox();
    box->setFocus();
    box->clear();
    StallProbe probe;
    probe.start();
    QTimer keys;
    QObject::connect(&keys, &QTimer::timeout, [&] {
        if (sent < typed.size()) {
            QTest::keyClick(box, typed[sent++]);
        }
    });
    keys.start(150);
    const bool ok = waitUntil([&] { return sent == typed.size(); }, 60) &&
                    waitUntil([&] { return !browser.window()->suggestionsPending(); }, 60);
    pause(500);
    probe.stop();
    report("ranked, " + std::to_string(rows) + "-row history, 30 keys", probe, ok);
}

// 网页截图 → 整个网页 of a page over three screens long with a fixed header: scrolled,
// each screen taken and joined, until the picture is on the clipboard.
void screenshotScenario() {
    BrowserHarness browser;
    browser.page("/home", chinesePage(0));
    std::string body =
        "<div style='position:fixed;top:0;left:0;right:0;height:40px;"
        "background:#c00;color:#fff'>新闻中心</div><div style='height:40px'></div>";
    std::mt19937 random(9);
    for (int i = 0; i < 20; ++i) {
        body += "<p style='font-size:18px;background:hsl(" + std::to_string(i * 5) + ",60%,90%)'>" +
                words(random, 30) + "</p>";
    }
    browser.page("/long",
                 "<!DOCTYPE html><html><head><meta charset='utf-8'><title>长页"
                 "</title></head><body>" +
                     body + "</body></html>");
    startOnHome(browser);
    browser.window()->commands().loadInCurrentTab(QString::fromStdString(browser.url("/long")));
    waitUntil([&] { return finishedLoads(browser) >= 3; }, 60);
    pause(1000);
    const double height =
        browser.runScript(browser.currentBrowser(), "document.documentElement.scrollHeight")
            .toDouble();
    const double screen = browser.runScript(browser.currentBrowser(), "innerHeight").toDouble();
    bool copied = false;
    QObject::connect(&browser.window()->screenshot(), &tarvel::ScreenshotTool::copied,
                     [&](const QImage&) { copied = true; });
    StallProbe probe;
    probe.start();
    browser.window()->screenshot().captureWholePage();
    const bool ok = waitUntil([&] { return copied; }, 120);
    pause(300);
    probe.stop();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget)) {
            dialog->reject();
        }
    }
    report("whole-page screenshot, " + QString::number(height / screen, 'f', 1).toStdString() +
               " screens",
           probe, ok && height >= 3 * screen);
}

// 阅读模式 (F9) on a long Chinese article: 200 paragraphs, some 40,000 characters, beside a
// column of links; from the command until the article shows.
void readerScenario() {
    BrowserHarness browser;
    browser.page("/home", chinesePage(0));
    std::mt19937 random(11);
    std::string article = "<h1>" + words(random, 5) + "</h1><p class='byline'>记者 王明</p>";
    for (int i = 0; i < 200; ++i) {
        article += "<p>" + words(random, 50) + "，" + words(random, 40) + "。</p>";
    }
    std::string side = "<div class='side'>";
    for (int i = 0; i < 60; ++i) {
        side += "<a href='/s/" + std::to_string(i) + "'>" + words(random, 3) + "</a><br>";
    }
    browser.page("/story", "<!DOCTYPE html><html><head><meta charset='utf-8'><title>" +
                               words(random, 4) +
                               "</title></head><body><div class='nav'>首页 新闻 体育</div>" + side +
                               "</div><article>" + article + "</article></body></html>");
    startOnHome(browser);
    browser.window()->commands().loadInCurrentTab(QString::fromStdString(browser.url("/story")));
    waitUntil([&] { return finishedLoads(browser) >= 3; }, 60);
    tarvel::ReaderView& reader = browser.window()->readerView();
    const tarvel::BrowserKey page = browser.currentBrowser();
    waitUntil([&] { return reader.looksReadable(page); }, 30);
    pause(500);
    bool found = false;
    QObject::connect(&reader, &tarvel::ReaderView::opened,
                     [&](tarvel::BrowserKey, bool shown) { found = shown; });
    StallProbe probe;
    probe.start();
    reader.toggle(page);
    const bool ok = waitUntil([&] { return found && reader.isOpen(page); }, 60);
    pause(500);
    probe.stop();
    report("reader view of a 40,000-character article", probe, ok);
}

// Right-button strokes (↓ to the bottom, ↑ to the top, through the X server) on the current page
// while 10 tabs of Chinese pages open behind it, one every 300 ms.
void strokesScenario() {
    BrowserHarness browser;
    for (int i = 0; i < 10; ++i) {
        browser.page("/news/" + std::to_string(i), chinesePage(i + 1));
    }
    browser.page("/home", chinesePage(0));
    startOnHome(browser);
    browser.window()->activateWindow();
    QWidget* view = browser.currentView()->focusProxy();
    const QPoint centre = view->mapToGlobal(view->rect().center());
    StallProbe probe;
    probe.start();
    const int before = finishedLoads(browser);
    Opener opener(10, 300, [&](int n) {
        browser.window()->commands().openInNewTab(
            QString::fromStdString(browser.url("/news/" + std::to_string(n))));
    });
    int strokes = 0;
    QProcess xdotool;
    const auto strokeOnce = [&] {
        const int dy = strokes % 2 == 0 ? 160 : -160;
        QStringList args{"mousemove", QString::number(centre.x()), QString::number(centre.y()),
                         "mousedown", "3"};
        for (int step = 1; step <= 8; ++step) {
            args << "mousemove" << QString::number(centre.x())
                 << QString::number(centre.y() + dy * step / 8) << "sleep"
                 << "0.02";
        }
        args << "mouseup"
             << "3";
        xdotool.start("xdotool", args);
        ++strokes;
    };
    QTimer stroker;
    QObject::connect(&stroker, &QTimer::timeout, [&] {
        if (strokes < 12 && xdotool.state() == QProcess::NotRunning) {
            strokeOnce();
        }
    });
    stroker.start(250);
    const bool ok = waitUntil(
        [&] {
            return finishedLoads(browser) >= before + 10 && strokes >= 12 &&
                   xdotool.state() == QProcess::NotRunning;
        },
        120);
    stroker.stop();
    pause(1000);
    probe.stop();
    report("12 mouse strokes while 10 tabs load", probe, ok);
}

// Twenty tabs of ad-heavy portal pages (40 ad requests and 6 ad frames each) opened one after
// another with the content filter on; alone in its process, the engine's proxy being the
// loopback server that stands for the ad services.
void adsScenario() {
    BrowserHarness browser;
    tarvel::bench::serveAdSite(browser);
    for (int i = 0; i < 20; ++i) {
        browser.page("/ad" + std::to_string(i), tarvel::bench::adPage(i));
    }
    browser.page("/home", chinesePage(0));
    startOnHome(browser);
    tarvel::ContentFilter& filter = browser.window()->contentFilter();
    waitUntil([&] { return filter.isReady() && !filter.isReading(); }, 60);
    pause(1000);
    StallProbe probe;
    probe.start();
    const int before = finishedLoads(browser);
    Opener opener(20, 150, [&](int n) {
        browser.window()->tabs().newBrowser(
            QString::fromStdString(browser.url("/ad" + std::to_string(n))));
    });
    const bool ok = waitUntil([&] { return finishedLoads(browser) >= before + 20; }, 120);
    pause(2000);
    probe.stop();
    report("open 20 tabs of ad-heavy pages, filter on", probe, ok && filter.isEnabled());
}

// Tabs of pages of 100 pictures each, 20 of them at addresses of 60 KB, with the usual lists
// alone (the baseline), then with a hostile list subscribed to whose rules those addresses go
// through: the filter decides every request on the interface thread.
void picturesScenario(bool hostile) {
    BrowserHarness browser;
    for (int n = 0; n < 5; ++n) {
        std::string html = "<!DOCTYPE html><html><body>";
        for (int i = 0; i < 100; ++i) {
            const std::string address =
                i % 5 == 0 ? tarvel::bench::longAddress(static_cast<std::size_t>(n * 100 + i))
                           : browser.url("/images/" + std::to_string(n) + "/" + std::to_string(i) +
                                         ".png");
            html += "<img width=10 height=10 src='" + address + "'>";
        }
        browser.page("/pictures" + std::to_string(n), html + "</body></html>");
    }
    browser.page("/home", chinesePage(0));
    startOnHome(browser);
    tarvel::ContentFilter& filter = browser.window()->contentFilter();
    waitUntil([&] { return filter.isReady() && !filter.isReading(); }, 60);
    const std::string address = "http://127.0.0.1:9/hostile.txt";
    if (hostile) {
        filter.subscriptions().add(address, "hostile", true);
        const fs::path copy = filter.subscriptions().copyOf(address);
        fs::create_directories(copy.parent_path());
        std::ofstream(copy, std::ios::binary) << tarvel::bench::hostileList();
        filter.subscriptions().recordUpdate(address, 1, std::time(nullptr));
        filter.reload();
        waitUntil([&] { return !filter.isReading(); }, 120);
    }
    pause(1000);
    StallProbe probe;
    probe.start();
    const int before = finishedLoads(browser);
    Opener opener(5, 300, [&](int n) {
        browser.window()->tabs().newBrowser(
            QString::fromStdString(browser.url("/pictures" + std::to_string(n))));
    });
    const bool ok = waitUntil([&] { return finishedLoads(browser) >= before + 5; }, 120);
    pause(2000);
    probe.stop();
    report(hostile ? "5 tabs of 100 pictures, a hostile list on"
                   : "5 tabs of 100 pictures, the usual lists",
           probe, ok && (!hostile || filter.rulesOverLimit(address) > 0));
}

}  // namespace

int main(int argc, char** argv) {
    if (::geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");  // as Tarvel does for root
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // As Tarvel chooses at its start; the bare view in this process composites the same way.
    tarvel::chooseSoftwareCompositing();
    QStringList chosen = app.arguments().mid(1);
    if (chosen.isEmpty()) {
        chosen = {"start",    "tabs",    "restore", "delete",     "import", "passwords",
                  "download", "convert", "ranking", "screenshot", "reader", "strokes"};
    }
    const int rows = qEnvironmentVariableIsSet("BENCH_HISTORY_ROWS")
                         ? qEnvironmentVariableIntValue("BENCH_HISTORY_ROWS")
                         : 1000000;
    std::printf("%-44s %7s %7s %7s %8s %7s %7s %8s  %s\n",
                "scenario (goal: longest <= 50, p99 <= 16)", "seconds", "ticks", ">5 ms", "longest",
                "its cpu", "p99", "at s", "met");
    if (chosen.contains("start")) {
        startScenario(rows);
        bareStart();
    }
    if (chosen.contains("tabs") || chosen.contains("restore")) {
        tabsAndRestore(chosen.contains("tabs"), chosen.contains("restore"));
        if (chosen.contains("tabs")) {
            bareTabs();
        }
    }
    if (chosen.contains("delete")) {
        deleteScenario();
    }
    if (chosen.contains("import")) {
        importScenario();
    }
    if (chosen.contains("passwords")) {
        passwordImportScenario();
    }
    if (chosen.contains("download")) {
        downloadScenario();
        bareDownload();
    }
    if (chosen.contains("convert")) {
        convertScenario();
    }
    if (chosen.contains("ranking")) {
        rankingScenario(rows);
    }
    if (chosen.contains("screenshot")) {
        screenshotScenario();
    }
    if (chosen.contains("reader")) {
        readerScenario();
    }
    if (chosen.contains("strokes")) {
        strokesScenario();
    }
    if (chosen.contains("ads")) {
        adsScenario();
    }
    if (chosen.contains("hostile")) {
        picturesScenario(false);
        picturesScenario(true);
    }
    return 0;
}
