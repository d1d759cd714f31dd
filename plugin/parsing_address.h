#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zelq {

// The parsing address of a page address (UTF-8): the matching site's service prefix followed
// by the page address, then "[p&p]", then the referrer. Shows the one-time advert disclaimer
// and, for an unsupported site, the not-supported message.
std::string resolveParsingAddress(const std::filesystem::path& runDirectory,
                                  std::string_view pageAddress);

}  // namespace zelq
