// The library's C interface: GBK text in (GB18030 for what GBK lacks), integers out, and two
// callbacks back to the program.
#include <dlfcn.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QUrl>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "collect/favourites_library.h"
#include "collect/store/store_key.h"
#include "common/text/gbk.h"

#define VUZAZIZ_EXPORT extern "C" __attribute__((visibility("default")))

using OpenAddressCallback = void (*)(const char* address);
using AddAddressCallback = void (*)();

namespace {

// A null argument counts as an empty text; the argument is copied and converted on entry.
std::string utf8Argument(const char* gbk) {
    return gbk != nullptr ? tarvel::gb18030ToUtf8(gbk) : std::string();
}

QString argument(const char* gbk) {
    return QString::fromStdString(utf8Argument(gbk));
}

// The folder that holds this library: the program's folder.
std::filesystem::path libraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&libraryFolder), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    return std::filesystem::absolute(info.dli_fname).parent_path();
}

// Windows need the program's widget application; without one none are shown.
bool windowsPossible() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// The program-wide state, made when the library is loaded and gone when it is unloaded.
struct LibraryState {
    vuzaziz::FavouritesLibrary library{libraryFolder()};
    // Icons handed out by 取文件信息, by handle. No export frees one, so a file keeps its
    // handle: a caller asking again and again holds one icon per file, not one per call.
    std::map<std::intptr_t, QIcon> icons;
    std::map<std::string, std::intptr_t> iconOfFile;
    std::intptr_t nextIcon = 1;
};

LibraryState state;

}  // namespace

// 1: the address editor in add mode.
VUZAZIZ_EXPORT void addurl(const char* title, const char* address) {
    const QString t = argument(title);
    const QString a = argument(address);
    if (windowsPossible()) {
        state.library.addUrl(t, a);
    }
}

// 2: connects the favourites store to the file at path. A path GBK cannot hold comes as a
// percent-encoded file address ("file:///…"), which no plain path begins with.
VUZAZIZ_EXPORT void connectdb(const char* path) {
    std::string file = utf8Argument(path);
    if (file.rfind("file:///", 0) == 0) {
        file = QUrl::fromEncoded(QByteArray::fromStdString(file)).toLocalFile().toStdString();
    }
    state.library.connect(file, vuzaziz::storeKey());
}

// 3: 1 when the address is among the favourites.
VUZAZIZ_EXPORT int ifCollect(const char* address) {
    return state.library.isCollected(utf8Argument(address)) ? 1 : 0;
}

// 4: the program's two callbacks; either may be null.
VUZAZIZ_EXPORT void lpUrl(OpenAddressCallback open, AddAddressCallback add) {
    vuzaziz::FavouritesLibrary::OpenAddress openAddress;
    if (open != nullptr) {
        openAddress = [open](const std::string& address) {
            const std::string gbk = tarvel::utf8ToGb18030(address);
            open(gbk.c_str());
        };
    }
    vuzaziz::FavouritesLibrary::AddAddress addAddress;
    if (add != nullptr) {
        addAddress = [add] { add(); };
    }
    state.library.setCallbacks(std::move(openAddress), std::move(addAddress));
}

// 5: the favourites window.
VUZAZIZ_EXPORT void opCollectWindow() {
    if (windowsPossible()) {
        state.library.openCollectWindow();
    }
}

// 6 (取文件信息): a handle to the icon of a file, 0 when it has none or no icon list exists.
VUZAZIZ_EXPORT std::intptr_t fileIconExport(const char* path) __asm__(
    "\xc8\xa1\xce\xc4\xbc\xfe\xd0\xc5\xcf\xa2");
VUZAZIZ_EXPORT std::intptr_t fileIconExport(const char* path) {
    const std::string file = utf8Argument(path);
    const QIcon icon = state.library.icons().fileIcon(file);
    if (icon.isNull()) {
        return 0;
    }
    auto [known, added] = state.iconOfFile.try_emplace(file, state.nextIcon);
    if (added) {
        ++state.nextIcon;
    }
    state.icons[known->second] = icon;  // the file as it is now
    return known->second;
}

// 7 (图片索引): adds a copy of an icon to the icon list; its index, -1 when refused.
VUZAZIZ_EXPORT int imageIndexExport(std::intptr_t icon) __asm__("\xcd\xbc\xc6\xac\xcb\xf7\xd2\xfd");
VUZAZIZ_EXPORT int imageIndexExport(std::intptr_t icon) {
    const auto found = state.icons.find(icon);
    return state.library.icons().addIcon(found != state.icons.end() ? found->second : QIcon());
}

// 8 (置超级列表框图标): a new 32 x 32 icon list on white for a list view. The size and colour
// arguments are not used. A handle that is no list view of this program gets no icons.
VUZAZIZ_EXPORT int setListIconsExport(std::intptr_t listView, int, int, int) __asm__(
    "\xd6\xc3\xb3\xac\xbc\xb6\xc1\xd0\xb1\xed\xbf\xf2\xcd\xbc\xb1\xea");
VUZAZIZ_EXPORT int setListIconsExport(std::intptr_t listView, int, int, int) {
    QAbstractItemView* view = nullptr;
    if (windowsPossible()) {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (reinterpret_cast<std::intptr_t>(widget) == listView) {
                view = qobject_cast<QAbstractItemView*>(widget);
                break;
            }
        }
    }
    state.library.icons().giveTo(view);
    return 1;
}
