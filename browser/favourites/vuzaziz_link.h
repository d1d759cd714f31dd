#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "browser/favourites/favourites_link.h"

namespace tarvel {

// The favourites library Vuzaziz.so beside the program. Each function is looked up by name at
// its first call; a library or function that cannot be found ends the program with the
// run-time error "无法找到指定DLL库文件“…”中的输出命令“…”" and exit code -1.
class VuzazizLink : public FavouritesLink {
public:
    explicit VuzazizLink(const std::filesystem::path& runDirectory);

    void connectDatabase(const std::string& path) override;
    bool isCollected(const QString& address) override;
    void registerCallbacks(OpenAddress open, AddAddress add) override;
    void openWindow() override;
    void addAddress(const QString& title, const QString& address) override;

    // Where the missing-function message goes before the program ends; a message box by
    // default.
    using Fatal = std::function<void(const QString& message)>;
    static void setFatalHandler(Fatal handler);

private:
    void* function(const char* name);

    std::filesystem::path file_;
    void* library_ = nullptr;
    std::map<std::string, void*> bound_;  // kept for later calls
};

}  // namespace tarvel
