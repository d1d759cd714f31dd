#pragma once

#include <string>

namespace tarvel::test {
class BrowserHarness;
}

namespace tarvel::bench {

// A portal page: its own pictures, scripts and styles, 40 requests to ad services, 6 ad
// frames, and ad boxes the generic rules hide. Every address carries the round, so that no
// load takes from the cache. The ad services' hosts reach the loopback server as its proxy
// (--proxy-server), their requests naming the whole address.
std::string adPage(int round);

// What the ad pages load, served by the browser's loopback server, which the engine takes for
// its proxy from here on (set before the engine starts: once a process).
void serveAdSite(test::BrowserHarness& browser);

}  // namespace tarvel::bench
