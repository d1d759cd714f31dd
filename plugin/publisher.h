#pragma once

#include <string>
#include <string_view>

namespace zelq {

// The publisher's web server: scheme, host and port from the environment variable
// ZELQ_SERVER, or the built-in one. Paths are appended to it.
std::string publisherAddress(std::string_view path);

// The publisher's contact number, as the messages give it.
inline constexpr std::string_view kContactNumber = "2876543109";

// The referrer that parsing services are asked with: an http origin ending in "/".
inline constexpr std::string_view kReferrer = "http://www.zelqvod.com/";

}  // namespace zelq
