/*
 * Takes the server address from the environment or the built-in default, and moves addresses under
 * that default onto it.
 */
#include "common/net/publisher_server.h"

#include <cstdlib>

namespace tarvel {

std::string publisherServer() {
    const char* setting = std::getenv("ZELQ_SERVER");
    std::string server =
        setting != nullptr && *setting != '\0' ? setting : std::string(kPublisherServer);
    while (!server.empty() && server.back() == '/') {
        server.pop_back();
    }
    return server;
}

std::string atPublisherServer(std::string_view address) {
    // The prefix must end the address or be followed by '/', so a longer host name starting the
    // same way stays unchanged.
    if (address.substr(0, kPublisherServer.size()) != kPublisherServer ||
        (address.size() > kPublisherServer.size() && address[kPublisherServer.size()] != '/')) {
        return std::string(address);
    }
    return publisherServer() + std::string(address.substr(kPublisherServer.size()));
}

}  // namespace tarvel
