#pragma once

#include <filesystem>
#include <string>

namespace tarvel {

// Keeps a launcher "Tarvel浏览器.desktop" for the running browser on the user's desktop: made
// when missing, an existing one (whatever it points at) left alone. Nothing is reported.
void ensureDesktopShortcut();

// The desktop folder of the current user; empty when it does not exist.
std::filesystem::path desktopFolder();

// Writes (or replaces) the launcher name on the desktop for target. The icon defaults to
// tarvel.png beside the target. False when the target has no folder or the file cannot be
// written.
bool createShortcut(const std::filesystem::path& desktop, std::string name,
                    const std::string& target, const std::string& icon = {});

}  // namespace tarvel
