#pragma once

#include <filesystem>
#include <string>

#include "browser/engine/engine.h"
#include "browser/plugins/parsing_address_split.h"

namespace tarvel {

// 强制观看: hands the address box's text to the plug-in and loads the parsing service it
// answers in the current tab, with the plug-in's referrer.
void forcedViewing(const std::filesystem::path& runDirectory, const std::string& pluginFileName,
                   const QString& addressText, Engine& engine, BrowserKey currentBrowser);

}  // namespace tarvel
