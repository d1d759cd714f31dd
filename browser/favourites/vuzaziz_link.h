#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace tarvel {

// The favourites library Vuzaziz.so beside the program. Each function is looked up by name at
// its first call; a library or function that cannot be found ends the program with the
// run-time error "无法找到指定DLL库文件“…”中的输出命令“…”" and exit code -1.
class VuzazizLink {
public:
    using OpenAddress = std::function<void(const QString& address)>;
    using AddAddress = std::function<void()>;

    explicit VuzazizLink(const std::filesystem::path& runDirectory);

    // connectdb: the favourites database file.
    void connectDatabase(const std::string& path);
    // ifCollect: whether the address is among the favourites.
    bool isCollected(const QString& address);
    // lpUrl: what the favourites window hands back to the browser.
    void registerCallbacks(OpenAddress open, AddAddress add);
    // opCollectWindow.
    void openWindow();
    // addurl: the address editor for a page.
    void addAddress(const QString& title, const QString& address);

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
