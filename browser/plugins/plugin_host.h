#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel {

// A library found in the plugin folder.
struct PluginFileInfo {
    std::string fileName;  // without folder
    std::string productName;
    std::string fileVersion;
};

// The plug-in chosen at start: whether one passed the handshake, and its file name.
struct PluginChoice {
    bool accepted = false;
    std::string fileName;
};

// Every "*.so" in run directory + "/plugin", in the order the file system lists them.
std::vector<PluginFileInfo> scanPluginFolder(const std::filesystem::path& runDirectory);

// Loads the library for this one call, calls the export (its GBK name is looked up) with the
// GBK text, copies the GBK result and unloads the library. Empty when the library or the
// export is missing.
std::string callPluginExport(const std::filesystem::path& runDirectory, const std::string& fileName,
                             std::string_view exportName, std::string_view argumentGbk);

// The handshake with one library: a random challenge must come back under the answer key.
bool verifyPlugin(const std::filesystem::path& runDirectory, const std::string& fileName);

// Runs the handshake with every library; the last one that passes is the plug-in.
PluginChoice selectPlugin(const std::filesystem::path& runDirectory);

}  // namespace tarvel
