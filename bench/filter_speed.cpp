// The content filter's figures: how long the lists take to be ready, what they hold in memory,
// and how long each request's decision takes, beside reading the request alone (the baseline
// of the same run); then the same with a hostile list beside them (200 000 regexes, patterns of
// many "^" anchored at the host or the end, a word's chain of 100 000 rules), with addresses of
// 60 KB among the requests: the longest decision is what the interface thread is held for.
//
//   bench_filter REQUESTS DECISIONS-OUT LIST...
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/hostile_list.h"
#include "browser/filtering/filter_set.h"

namespace {

using Clock = std::chrono::steady_clock;

double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Blocks in use inside malloc's arenas, plus those it mapped on their own. Large blocks are
// mapped, so the first field alone would miss them.
std::size_t heapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// One request of the input file, whose lines hold the address, the page and the type's name, with
// tabs between.
struct Line {
    std::string address, page;
    tarvel::RequestType type;
};

// Sorts its own copy, so the times stay in request order for the caller. Of 1000 times, 0.5 picks
// index 500; 1.0 would pick 1000 and is held to 999. It needs at least one time.
double at(std::vector<double> times, double quantile) {
    std::sort(times.begin(), times.end());
    return times[std::min(times.size() - 1, static_cast<std::size_t>(quantile * times.size()))];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_filter REQUESTS DECISIONS-OUT LIST...\n");
        return 2;
    }
    std::vector<Line> lines;
    std::ifstream in(argv[1]);
    for (std::string text; std::getline(in, text);) {
        const std::size_t a = text.find('\t');
        const std::size_t b = text.find('\t', a + 1);
        tarvel::RequestType type{};
        // A line with no tab ends here too: a + 1 wraps to 0 and the second search finds nothing
        // either. Lines with an unknown type are left out, so the decisions written later match
        // the requests kept, not the lines of the file.
        if (b == std::string::npos || !tarvel::requestTypeByName(text.substr(b + 1), type)) {
            continue;
        }
        lines.push_back({text.substr(0, a), text.substr(a + 1, b - a - 1), type});
    }

    // Read once the requests are in memory, so that they don't count as the filter's.
    const std::size_t heapBefore = heapBytes();
    // The time to be ready covers reading the files, parsing them and building.
    const auto started = Clock::now();
    tarvel::FilterSet filters;
    std::size_t rules = 0;
    for (int i = 3; i < argc; ++i) {
        std::ifstream list(argv[i], std::ios::binary);
        std::ostringstream text;
        text << list.rdbuf();
        rules += filters.addList(text.str()).rules;
    }
    filters.build();
    const double readyMs = microseconds(Clock::now() - started) / 1000;
    // Taken before the hiding script is made, which is thus not part of the heap figure.
    const std::size_t heapAfter = heapBytes();
    const auto scriptStarted = Clock::now();
    const std::string script = filters.hiding().script("tarvel-sheet:hiding/1/");
    const double scriptMs = microseconds(Clock::now() - scriptStarted) / 1000;

    // A document is judged as its own page, whatever page its line names. The request is built
    // anew at each call, so timing this also times the reading.
    const auto decide = [&](const Line& line) {
        const tarvel::FilterRequest request(
            line.address, line.type == tarvel::RequestType::Document ? line.address : line.page,
            line.type);
        return filters.network().decide(request).blocked;
    };
    // An untimed pass first, so that the timed one doesn't pay for the first touch of the rules.
    // Its count is the one printed as blocked.
    std::size_t warm = 0;
    for (const Line& line : lines) {
        warm += decide(line) ? 1 : 0;
    }
    std::vector<double> decideTimes, readTimes;
    std::vector<bool> blocked;
    // Room made beforehand keeps these vectors from growing between the measurements.
    decideTimes.reserve(lines.size());
    readTimes.reserve(lines.size());
    for (const Line& line : lines) {
        auto t0 = Clock::now();
        // The baseline: building the request and nothing else. The decision's own cost is about
        // the difference between the two times.
        const tarvel::FilterRequest request(line.address, line.page, line.type);
        auto t1 = Clock::now();
        readTimes.push_back(microseconds(t1 - t0));
        t0 = Clock::now();
        blocked.push_back(decide(line));
        t1 = Clock::now();
        decideTimes.push_back(microseconds(t1 - t0));
    }
    std::ofstream out(argv[2]);
    for (const bool b : blocked) {
        out << (b ? "block\n" : "allow\n");
    }
    std::printf("requests %zu\n", lines.size());
    std::printf("blocked %zu\n", warm);
    std::printf("rules %zu (request rules %zu, hiding rules %zu, generic selectors %zu)\n", rules,
                filters.network().ruleCount(), filters.hiding().ruleCount(),
                filters.hiding().genericCount());
    std::printf("ready_ms %.0f\n", readyMs);
    std::printf("heap_mib %.1f\n", static_cast<double>(heapAfter - heapBefore) / 1048576);
    std::printf("script_kib %.0f (made in %.0f ms)\n", script.size() / 1024.0, scriptMs);
    std::printf("median_us %.2f (reading the request alone %.2f)\n", at(decideTimes, 0.5),
                at(readTimes, 0.5));
    std::printf("p99_us %.2f (reading the request alone %.2f)\n", at(decideTimes, 0.99),
                at(readTimes, 0.99));

    // The lists again, with a hostile one.
    tarvel::FilterSet hostile;
    for (int i = 3; i < argc; ++i) {
        std::ifstream list(argv[i], std::ios::binary);
        std::ostringstream text;
        text << list.rdbuf();
        hostile.addList(text.str());
    }
    // The ordinary lists are already added here but not yet built, so the difference holds the
    // hostile rules and the building of all lists together.
    const std::size_t hostileHeapBefore = heapBytes();
    const tarvel::ListCount hostileCount = hostile.addList(tarvel::bench::hostileList());
    hostile.build();
    const std::size_t hostileHeapAfter = heapBytes();
    std::vector<Line> hostileLines = lines;
    // The long addresses go after the ordinary requests, which keep their indexes and so still
    // line up with blocked.
    for (std::size_t i = 0; i < 100; ++i) {
        hostileLines.push_back(
            {tarvel::bench::longAddress(i), "https://www.163.com/", tarvel::RequestType::Image});
    }
    std::vector<double> hostileTimes;
    std::size_t regexes = 0;
    std::size_t spent = 0;
    std::size_t changed = 0;
    for (std::size_t i = 0; i < hostileLines.size(); ++i) {
        const Line& line = hostileLines[i];
        const auto t0 = Clock::now();
        // Built inside the timed stretch, since reading an address of 60 KB is part of what a
        // request costs. It is kept by name because its work counters are read after the decision.
        const tarvel::FilterRequest request(line.address, line.page, line.type);
        const bool b = hostile.network().decide(request).blocked;
        hostileTimes.push_back(microseconds(Clock::now() - t0));
        regexes = std::max(regexes, request.work.regexes);
        spent += request.work.spent() ? 1 : 0;
        changed += i < blocked.size() && b != blocked[i] ? 1 : 0;
    }
    std::printf("hostile list: %zu rules kept, %zu left out past the limits, heap %.1f MiB\n",
                hostileCount.rules, hostileCount.overLimit,
                static_cast<double>(hostileHeapAfter - hostileHeapBefore) / 1048576);
    // The quantiles run over ordinary and long requests together. The longest is in milliseconds,
    // unlike the two before it: 2500 microseconds print as 2.50.
    std::printf(
        "hostile median_us %.2f p99_us %.2f longest_ms %.2f (%zu requests, 100 of 60 KB; "
        "most regexes run %zu; stopped at the share %zu)\n",
        at(hostileTimes, 0.5), at(hostileTimes, 0.99),
        *std::max_element(hostileTimes.begin(), hostileTimes.end()) / 1000, hostileTimes.size(),
        regexes, spent);
    return 0;
}
