#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "browser/engine/engine.h"

namespace tarvel {

// Cuts a GBK parsing address at every "[p&p]", never inside a double-byte character. Each
// piece in front of a separator is a part, even an empty one; the rest after the last one is
// a part only when it is not empty.
std::vector<std::string> splitParsingAddress(std::string_view gbk);

// 强制观看: hands the address box's text to the plug-in and loads the parsing service it
// answers in the current tab, with the plug-in's referrer.
void forcedViewing(const std::filesystem::path& runDirectory, const std::string& pluginFileName,
                   const QString& addressText, Engine& engine, BrowserKey currentBrowser);

}  // namespace tarvel
