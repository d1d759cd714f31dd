#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace tarvel {

struct FetchLimits {
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{60'000};
    std::size_t maxBytes = 64u << 20;  // a larger body counts as a failure
};

// One plain HTTP GET of the whole resource, past every cache. Gives the response body
// whatever the status; empty on any failure (no connection, unknown host, time-out, a body
// over the cap). No retry. Blocks the calling thread; safe from several threads at once.
std::string fetchRemoteFile(std::string_view address, const FetchLimits& limits = {});

}  // namespace tarvel
