#include "plugin/publisher.h"

#include <cstdlib>

namespace zelq {
namespace {

constexpr std::string_view kDefaultServer = "http://www.zelqvod.com";

}  // namespace

std::string publisherAddress(std::string_view path) {
    const char* setting = std::getenv("ZELQ_SERVER");
    std::string server =
        setting != nullptr && *setting != '\0' ? setting : std::string(kDefaultServer);
    while (!server.empty() && server.back() == '/') {
        server.pop_back();
    }
    return server + std::string(path);
}

}  // namespace zelq
