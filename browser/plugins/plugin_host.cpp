#include "browser/plugins/plugin_host.h"

#include <dlfcn.h>

#include <random>

#include "browser/plugins/version_info.h"
#include "common/crypto/base64.h"
#include "common/crypto/data_cipher.h"
#include "common/crypto/handshake_keys.h"
#include "common/text/gbk.h"

namespace tarvel {
namespace {

using PluginExport = const char* (*)(const char*);

// Three characters, each first from a class (digit, capital, small letter) chosen at random.
std::string makeChallenge() {
    static thread_local std::mt19937 random{std::random_device{}()};
    static constexpr std::string_view kClasses[] = {"0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                                    "abcdefghijklmnopqrstuvwxyz"};
    std::string challenge;
    for (int i = 0; i < 3; ++i) {
        const std::string_view chars =
            kClasses[std::uniform_int_distribution<std::size_t>(0, 2)(random)];
        challenge += chars[std::uniform_int_distribution<std::size_t>(0, chars.size() - 1)(random)];
    }
    return challenge;
}

}  // namespace

std::vector<PluginFileInfo> scanPluginFolder(const std::filesystem::path& runDirectory) {
    std::vector<PluginFileInfo> found;
    // Stepped with an error code: a folder that changes or fails mid-way ends the listing there,
    // never with an exception.
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(runDirectory / "plugin", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::filesystem::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        std::error_code typeError;
        if (name.size() <= 3 || name.compare(name.size() - 3, 3, ".so") != 0 ||
            !entry.is_regular_file(typeError)) {
            continue;
        }
        auto info = readVersionInfo(entry.path());
        found.push_back({name, info["ProductName"], info["FileVersion"]});
    }
    return found;
}

std::string callPluginExport(const std::filesystem::path& runDirectory, const std::string& fileName,
                             std::string_view exportName, std::string_view argumentGbk) {
    const std::filesystem::path path = runDirectory / "plugin" / fileName;
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return {};
    }
    const std::string symbol = utf8ToGbk(exportName);
    auto call = reinterpret_cast<PluginExport>(::dlsym(library, symbol.c_str()));
    std::string result;
    if (call != nullptr) {
        const std::string argument(argumentGbk);
        const char* answer = call(argument.c_str());
        if (answer != nullptr) {
            result = answer;  // copied before the library goes
        }
    }
    ::dlclose(library);
    return result;
}

bool verifyPlugin(const std::filesystem::path& runDirectory, const std::string& fileName) {
    const std::string challenge = makeChallenge();
    const std::string answer = callPluginExport(
        runDirectory, fileName, "dyc", base64Encode(encryptData(challenge, kChallengeKey)));
    std::string echoed = decryptData(base64Decode(answer), kAnswerKey);
    echoed = echoed.substr(0, echoed.find('\0'));
    return echoed == challenge;
}

PluginChoice selectPlugin(const std::filesystem::path& runDirectory) {
    PluginChoice choice;
    for (const PluginFileInfo& library : scanPluginFolder(runDirectory)) {
        if (verifyPlugin(runDirectory, library.fileName)) {
            choice = {true, library.fileName};
        }
    }
    return choice;
}

}  // namespace tarvel
