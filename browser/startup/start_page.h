#pragma once

#include <filesystem>
#include <string>

namespace tarvel {

// Writes log.html and log.swf into the run directory, each only when it is missing: a start
// page the user edited is kept as it is.
void writeStartPage(const std::filesystem::path& runDirectory);

// The built-in bytes of the two files.
std::string startPageHtml();
std::string startPageMovie();

}  // namespace tarvel
