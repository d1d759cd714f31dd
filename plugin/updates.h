#pragma once

#include <filesystem>

namespace zelq {

// This build's release level: a higher number on the server means a newer plug-in.
inline constexpr int kReleaseLevel = 2;

// Fetches the site settings file when the server's settings version is newer than the one in
// zq.ini. A failed or empty download keeps the old file; a new one replaces it whole.
void refreshSiteSettings(const std::filesystem::path& runDirectory);

// Tells the user when the server publishes a newer release, then opens the download page.
void checkRelease();

}  // namespace zelq
