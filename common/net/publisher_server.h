#pragma once

#include <string>
#include <string_view>

namespace tarvel {

// Every outside address Tarvel and its plug-in contact on their own (the notices, the plug-in's
// release and site settings) lies on the publisher's server. ZELQ_SERVER (scheme, host and
// port) stands in for it, so that all of them can be pointed elsewhere at once, at a test
// server on loopback say.
constexpr std::string_view kPublisherServer = "http://www.zelqvod.com";

// The server in use: ZELQ_SERVER when set, else the publisher's; without a trailing slash.
std::string publisherServer();

// address, with the publisher's server in it replaced by the one in use; any other address as
// it is.
std::string atPublisherServer(std::string_view address);

}  // namespace tarvel
