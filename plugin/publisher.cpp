#include "plugin/publisher.h"

#include "common/net/publisher_server.h"

namespace zelq {

std::string publisherAddress(std::string_view path) {
    return tarvel::publisherServer() + std::string(path);
}

}  // namespace zelq
