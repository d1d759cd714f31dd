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

// What a GET brought: the server's status (0 when none answered) and the body.
struct FetchedFile {
    bool answered = false;  // a response came whole, within the limits
    long status = 0;
    std::string body;
};

// One plain HTTP or HTTPS GET of the whole resource, past every cache, following redirects.
// Blocks the calling thread; safe from several threads at once.
FetchedFile fetchRemote(std::string_view address, const FetchLimits& limits = {});

// One plain HTTP GET of the whole resource, past every cache. Gives the response body
// whatever the status; empty on any failure (no connection, unknown host, time-out, a body
// over the cap). No retry. Blocks the calling thread; safe from several threads at once.
std::string fetchRemoteFile(std::string_view address, const FetchLimits& limits = {});

}  // namespace tarvel
