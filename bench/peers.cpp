// Tarvel beside the browsers its users would pick instead, in one run: the time from starting
// the process to a loopback page's onload (the page tells the server), and the memory of the
// whole process tree (PSS and RSS) three seconds after loading, with 1 and 10 tabs. Tarvel's home
// page is that page, so its designed start page comes first, as its users see it. Every run has
// a fresh profile; the programs take turns round by round. Ratios are to the bare engine view
// composited in software, as Tarvel composites on this machine: the median of each round's ratio.
// Needs an X display and Debian's chromium and falkon (bench/run peers installs them).
//   bench_peers [ROUNDS]      (default 3)
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QWebEngineProfile>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "bench/process_tree.h"
#include "browser/settings/home_page.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A page of a Chinese portal that reports its onload.
std::string page(int n) {
    std::string html = "<!DOCTYPE html><html><head><meta charset='utf-8'><title>新闻中心 " +
                       std::to_string(n) + "</title></head><body><h1>新闻中心</h1><ul>";
    for (int i = 0; i < 200; ++i) {
        html += "<li><a href='/a/" + std::to_string(i) + "'>国际财经科技体育新闻 第" +
                std::to_string(i) + "条</a></li>";
    }
    return html +
           "</ul><script>addEventListener('load', () => fetch('/loaded?n=" + std::to_string(n) +
           "&r=' + Math.random()));</script></body></html>";
}

// The loopback site: it counts the onloads reported since the last reset.
class Site {
public:
    Site() {
        server_.server().Get(
            "/page", [](const httplib::Request& request, httplib::Response& response) {
                const int n = request.has_param("n") ? std::stoi(request.get_param_value("n")) : 0;
                response.set_content(page(n), "text/html; charset=utf-8");
            });
        server_.server().Get("/loaded", [this](const httplib::Request&, httplib::Response& r) {
            std::lock_guard lock(mutex_);
            if (loads_++ == 0) {
                first_ = Clock::now();
            }
            r.set_content("", "text/plain");
        });
        server_.start();
    }
    std::string url(int n) const { return server_.url("/page?n=" + std::to_string(n)); }
    void reset() {
        std::lock_guard lock(mutex_);
        loads_ = 0;
    }
    int loads() {
        std::lock_guard lock(mutex_);
        return loads_;
    }
    Clock::time_point first() {
        std::lock_guard lock(mutex_);
        return first_;
    }

private:
    tarvel::test::LoopbackServer server_;
    std::mutex mutex_;
    int loads_ = 0;
    Clock::time_point first_;
};

struct Peer {
    std::string name;
    std::string engine;
    // The program and its arguments for these addresses, in a fresh profile under home.
    std::function<QStringList(const fs::path& home, const QStringList& addresses)> command;
    // For a program that takes only its first address at start: the others, once it runs.
    std::function<void(const QStringList& others, const QProcessEnvironment& env)> openOthers;
    // Variables set for this program alone.
    std::map<QString, QString> environment = {};
};

struct Figures {
    std::vector<double> toPage, toStartPage, pssOne, rssOne, pssTen, rssTen;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::string output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(20000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed().toStdString();
}

// One run: started, waited for count onloads, measured three seconds later, ended.
struct Run {
    double toPage = -1;
    double toStartPage = -1;
    double pss = 0;
    double rss = 0;
};

Run runOnce(Site& site, const Peer& peer, const QStringList& addresses, int count) {
    tarvel::test::TempDir home;
    const QStringList command = peer.command(home.path(), addresses);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(home.path().string()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((home / ".config").string()));
    env.insert("XDG_CACHE_HOME", QString::fromStdString((home / ".cache").string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString((home / ".local/share").string()));
    env.insert("TARVEL_LOAD_LOG", "1");
    for (const auto& [name, value] : peer.environment) {
        env.insert(name, value);
    }
    if (::geteuid() == 0) {
        env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    process.setProcessEnvironment(env);
    site.reset();
    const Clock::time_point started = Clock::now();
    process.start(command.front(), command.mid(1));
    Run run;
    QElapsedTimer waited;
    waited.start();
    QByteArray errors;
    bool othersOpened = !peer.openOthers || addresses.size() < 2;
    while (site.loads() < count && waited.elapsed() < 60000 &&
           process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(20);
        if (!othersOpened && site.loads() >= 1) {
            peer.openOthers(addresses.mid(1), env);
            othersOpened = true;
        }
        errors += process.readAllStandardError();
        if (run.toStartPage < 0 && errors.contains("loaded 1\n")) {
            run.toStartPage =
                std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        }
    }
    if (site.loads() >= 1) {
        run.toPage = std::chrono::duration<double, std::milli>(site.first() - started).count();
    }
    if (site.loads() >= count) {
        QThread::msleep(3000);
        run.pss = tarvel::bench::proportionalMiB(static_cast<int>(process.processId()));
        run.rss = tarvel::bench::residentMiB(static_cast<int>(process.processId()));
    } else {
        std::fprintf(stderr, "%s: %d of %d pages loaded\n", peer.name.c_str(), site.loads(), count);
    }
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
    // Helpers that outlive their program (a zygote) go too.
    QProcess::execute("pkill", {"-KILL", "-f", QString::fromStdString(home.path().string())});
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    Site site;

    const fs::path built = fs::path(TARVEL_PROGRAM).parent_path();
    const std::string qtEngine = "Qt WebEngine " + std::string(qWebEngineVersion()) +
                                 ", Chromium " + std::string(qWebEngineChromiumVersion());
    const auto bareCommand = [](const fs::path&, const QStringList& addresses) {
        return QStringList{BARE_PROGRAM, addresses.front(), QString::number(addresses.size())};
    };
    std::vector<Peer> peers = {
        {"bare engine view", qtEngine, bareCommand, {}},
        // The same view composited as Tarvel composites where OpenGL is a software rasterizer
        // (this machine's llvmpipe): Tarvel's own cost, with the compositing choice taken out.
        {"bare, software", qtEngine, bareCommand, {}, {{"QT_QUICK_BACKEND", "software"}}},
        {"Tarvel",
         qtEngine,
         [&built, &site](const fs::path& home, const QStringList& addresses) {
             // A run directory as a new user has it: the program and its data, no cnn/, no
             // Userdata/, with the home page set to the loopback page.
             const fs::path run = home / "Tarvel";
             fs::copy(built, run, fs::copy_options::recursive);
             fs::remove_all(run / "Userdata");
             fs::remove_all(run / "cnn");
             fs::create_directories(run / "cnn");
             tarvel::saveHomePage(run, site.url(0), {});
             QStringList command{QString::fromStdString((run / "tarvel").string())};
             command += addresses.mid(1);  // the others in tabs of their own
             return command;
         },
         {}},
        {"Falkon",
         "Qt WebEngine " + output("dpkg-query", {"-W", "-f", "${Version}", "libqt5webenginecore5"}),
         [](const fs::path&, const QStringList& addresses) {
             return QStringList{"falkon", addresses.front()};
         },
         // Its command line loads every address in the same tab; a second start hands one
         // over to a new tab.
         [](const QStringList& others, const QProcessEnvironment& env) {
             for (const QString& address : others) {
                 QProcess more;
                 more.setProcessEnvironment(env);
                 more.start("falkon", {"--new-tab", address});
                 more.waitForFinished(10000);
             }
         }},
        {"Chromium",
         output("chromium", {"--version"}),
         [](const fs::path& home, const QStringList& addresses) {
             QStringList command{
                 "chromium", "--user-data-dir=" + QString::fromStdString((home / "c").string()),
                 "--no-first-run", "--no-default-browser-check", "--password-store=basic"};
             if (::geteuid() == 0) {
                 command << "--no-sandbox";
             }
             return command + addresses;
         },
         {}},
    };

    QStringList one{QString::fromStdString(site.url(0))};
    QStringList ten;
    for (int i = 0; i < 10; ++i) {
        ten << QString::fromStdString(site.url(i));
    }
    std::map<std::string, Figures> figures;
    for (int round = 0; round < rounds; ++round) {
        for (const Peer& peer : peers) {
            Figures& f = figures[peer.name];
            const Run single = runOnce(site, peer, one, 1);
            f.toPage.push_back(single.toPage);
            if (single.toStartPage >= 0) {
                f.toStartPage.push_back(single.toStartPage);
            }
            f.pssOne.push_back(single.pss);
            f.rssOne.push_back(single.rss);
            const Run all = runOnce(site, peer, ten, 10);
            f.pssTen.push_back(all.pss);
            f.rssTen.push_back(all.rss);
        }
    }

    // The floor is the bare view composited as Tarvel composites here: like for like. Each
    // figure's ratio is the median of the rounds' ratios (a round's programs ran side by side in
    // time, so they met the same machine).
    const Figures& floor = figures["bare, software"];
    const auto ratio = [&rounds](const std::vector<double>& values,
                                 const std::vector<double>& base) {
        std::vector<double> each;
        for (int round = 0; round < rounds && round < static_cast<int>(values.size()) &&
                            round < static_cast<int>(base.size());
             ++round) {
            if (base[round] > 0) {
                each.push_back(values[round] / base[round]);
            }
        }
        return each.empty() ? 0.0 : median(each);
    };
    std::printf("%-18s %-46s %16s %18s %18s %18s %18s\n", "program", "engine", "to the page, ms",
                "PSS 1 tab, MiB", "PSS 10 tabs, MiB", "RSS 1 tab, MiB", "RSS 10 tabs, MiB");
    for (const Peer& peer : peers) {
        const Figures& f = figures[peer.name];
        std::printf(
            "%-18s %-46s %8.0f (%4.2f×) %10.0f (%4.2f×) %10.0f (%4.2f×) %10.0f (%4.2f×) "
            "%10.0f (%4.2f×)\n",
            peer.name.c_str(), peer.engine.c_str(), median(f.toPage), ratio(f.toPage, floor.toPage),
            median(f.pssOne), ratio(f.pssOne, floor.pssOne), median(f.pssTen),
            ratio(f.pssTen, floor.pssTen), median(f.rssOne), ratio(f.rssOne, floor.rssOne),
            median(f.rssTen), ratio(f.rssTen, floor.rssTen));
    }
    const Figures& tarvel = figures["Tarvel"];
    const Figures& bare = figures["bare engine view"];
    std::printf(
        "ratios: the median of the rounds' ratios to the bare view composited in software; "
        "%d rounds\n",
        rounds);
    std::printf("Tarvel's start page: %.0f ms (%.2f× the floor's page)\n",
                median(tarvel.toStartPage), ratio(tarvel.toStartPage, floor.toPage));
    std::printf(
        "against the bare view as Qt WebEngine composites by default: to the page %.2f×, "
        "PSS 1 tab %.2f×, PSS 10 tabs %.2f×\n",
        ratio(tarvel.toPage, bare.toPage), ratio(tarvel.pssOne, bare.pssOne),
        ratio(tarvel.pssTen, bare.pssTen));
    const Figures& falkon = figures["Falkon"];
    const Figures& chromium = figures["Chromium"];
    const double toPage = ratio(tarvel.toPage, floor.toPage);
    const double pssOne = ratio(tarvel.pssOne, floor.pssOne);
    std::printf(
        "goals: to the page %.2f× <= 1.25× %s, ahead of Falkon (%.2f×) %s and Chromium "
        "(%.2f×) %s; PSS 1 tab %.2f× <= 1.0× %s; PSS 10 tabs %.0f MiB < Falkon's %.0f %s\n",
        toPage, toPage <= 1.25 ? "met" : "NOT MET", ratio(falkon.toPage, floor.toPage),
        median(tarvel.toPage) < median(falkon.toPage) ? "met" : "NOT MET",
        ratio(chromium.toPage, floor.toPage),
        median(tarvel.toPage) < median(chromium.toPage) ? "met" : "NOT MET", pssOne,
        pssOne <= 1.0 ? "met" : "NOT MET", median(tarvel.pssTen), median(falkon.pssTen),
        median(tarvel.pssTen) < median(falkon.pssTen) ? "met" : "NOT MET");
    return 0;
}
