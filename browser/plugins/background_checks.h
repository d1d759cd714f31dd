#pragma once

#include <filesystem>
#include <string_view>

#include "browser/plugins/plugin_host.h"

namespace tarvel {

// The key of the enciphered notice texts.
inline constexpr std::string_view kNoticeKey = "Tv3";

enum class NoticeKind { Question = 1, Information = 2 };

// Reads the number in the notice file; above 2 the message is shown ("信息："). A question
// opens the notice page only on Yes, an information opens it once closed. Both addresses and
// the message are enciphered with the notice key.
void noticeCheck(std::string_view noticeAddress, std::string_view message, NoticeKind kind,
                 std::string_view noticePage);

// The five texts of the notice checks, each enciphered with the notice key.
struct NoticeTexts {
    std::string_view firstAddress;
    std::string_view secondAddress;
    std::string_view page;
    std::string_view firstMessage;
    std::string_view secondMessage;
};
// The ones the browser is built with.
const NoticeTexts& compiledNotices();

// The two notice checks, then the plug-in's release check and settings refresh.
void runBackgroundChecks(const std::filesystem::path& runDirectory, const PluginChoice& plugin,
                         const NoticeTexts& notices = compiledNotices());

// Starts runBackgroundChecks on a worker thread that nobody waits for.
void startBackgroundChecks(const std::filesystem::path& runDirectory, const PluginChoice& plugin);

// True while that worker still runs: the program then ends without running its static
// destructors under the worker's feet.
bool backgroundChecksRunning();

}  // namespace tarvel
