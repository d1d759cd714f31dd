// P1 and P4: launch to start page loaded, and resident memory of the whole process tree with
// 1 and 10 tabs, for tarvel against the bare engine view (bare_browser) showing the same file,
// measured alternately in the same run. Needs an X display.
//   bench_launch_memory [RUNS]     (default 5)
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/process_tree.h"
#include "browser/settings/home_page.h"

namespace {

namespace fs = std::filesystem;

// A started program that reports "loaded N" on standard error.
class Program {
public:
    Program(const QString& exe, const QStringList& args, const fs::path& home) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", QString::fromStdString(home.string()));
        env.insert("TARVEL_LOAD_LOG", "1");
        process_.setProcessEnvironment(env);
        timer_.start();
        process_.start(exe, args);
    }
    // Ended as a logout ends it (SIGTERM), so that Tarvel's next start is not a restore of
    // these tabs; killed only when it does not go.
    ~Program() {
        process_.terminate();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
    // Milliseconds from the start until the count-th load finished, -1 on time-out.
    qint64 waitForLoads(int count, int timeoutMs = 60000) {
        while (loads_ < count) {
            if (timer_.elapsed() > timeoutMs || process_.state() == QProcess::NotRunning) {
                return -1;
            }
            process_.waitForReadyRead(50);
            for (const QByteArray& line : process_.readAllStandardError().split('\n')) {
                if (line.startsWith("loaded ")) {
                    loads_ = std::max(loads_, line.mid(7).toInt());
                }
            }
        }
        return timer_.elapsed();
    }
    int pid() const { return static_cast<int>(process_.processId()); }

private:
    QProcess process_;
    QElapsedTimer timer_;
    int loads_ = 0;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void settle() {
    QThread::msleep(3000);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    // A run directory of its own, its home page the start page's file, so that both programs
    // show the same file.
    const fs::path work =
        fs::temp_directory_path() / ("tarvel-bench-" + std::to_string(::getpid()));
    const fs::path run = work / "Tarvel";
    const fs::path home = work / "home";
    fs::create_directories(home);
    fs::copy(fs::path(TARVEL_PROGRAM).parent_path(), run,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::remove_all(run / "Userdata");
    fs::remove_all(run / "cnn");
    const QString tarvel = QString::fromStdString((run / "tarvel").string());
    {
        Program first(tarvel, {}, home);  // writes the start page and the folders
        first.waitForLoads(1);
    }
    const fs::path page = run / "log.html";
    tarvel::saveHomePage(
        run, QUrl::fromLocalFile(QString::fromStdString(page.string())).toString().toStdString(),
        {});
    const QString bare = BARE_PROGRAM;
    const QString file = QString::fromStdString(page.string());

    std::vector<double> tarvelLaunch, bareLaunch, tarvelOne, bareOne, tarvelTen, bareTen;
    for (int i = 0; i < runs; ++i) {
        {
            Program p(bare, {file}, home);
            bareLaunch.push_back(static_cast<double>(p.waitForLoads(1)));
            settle();
            bareOne.push_back(tarvel::bench::residentMiB(p.pid()));
        }
        {
            Program p(tarvel, {}, home);
            tarvelLaunch.push_back(static_cast<double>(p.waitForLoads(1)));
            p.waitForLoads(2);  // the first tab goes on to the home page: the same file
            settle();
            tarvelOne.push_back(tarvel::bench::residentMiB(p.pid()));
        }
        {
            Program p(bare, {file, "10"}, home);
            p.waitForLoads(10);
            settle();
            bareTen.push_back(tarvel::bench::residentMiB(p.pid()));
        }
        {
            Program p(tarvel, {}, home);
            p.waitForLoads(2);
            // Nine more tabs, as the user opens them: Ctrl+T in the focused window.
            const QString pid = QString::number(p.pid());
            QProcess::execute("sh", {"-c", "w=$(xdotool search --sync --onlyvisible --pid " + pid +
                                               " | head -1); xdotool windowfocus $w; sleep 0.5; "
                                               "for i in 1 2 3 4 5 6 7 8 9; do xdotool key "
                                               "ctrl+t; sleep 0.3; done"});
            if (p.waitForLoads(11) < 0) {
                std::fprintf(stderr, "tarvel did not open ten tabs\n");
            }
            settle();
            tarvelTen.push_back(tarvel::bench::residentMiB(p.pid()));
        }
    }
    fs::remove_all(work);

    std::printf("%-34s %12s %12s %8s %8s\n", "measure (median of runs)", "bare", "tarvel", "ratio",
                "goal");
    const auto row = [](const char* name, double b, double t, const char* goal) {
        std::printf("%-34s %12.1f %12.1f %8.2f %8s\n", name, b, t, b > 0 ? t / b : 0.0, goal);
    };
    row("P1 launch to start page, ms", median(bareLaunch), median(tarvelLaunch), "<=1.10");
    row("P4 resident memory, 1 tab, MiB", median(bareOne), median(tarvelOne), "<=1.05");
    row("P4 resident memory, 10 tabs, MiB", median(bareTen), median(tarvelTen), "<=1.05");
    return 0;
}
