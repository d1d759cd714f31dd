#include "browser/favourites/vuzaziz_link.h"

#include <dlfcn.h>

#include <QMessageBox>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/text/gbk.h"
#include "common/ui/plain_message_box.h"

namespace tarvel {
namespace {

using OpenAddressCallback = void (*)(const char* address);
using AddAddressCallback = void (*)();

// The library calls back through plain functions; they reach the handlers registered last.
VuzazizLink::OpenAddress openHandler;
VuzazizLink::AddAddress addHandler;

void openAddressCallback(const char* address) {
    // The address is only valid during the call.
    const QString copy =
        address != nullptr ? QString::fromStdString(gb18030ToUtf8(address)) : QString();
    if (openHandler) {
        openHandler(copy);
    }
}

void addAddressCallback() {
    if (addHandler) {
        addHandler();
    }
}

VuzazizLink::Fatal& fatalHandler() {
    static VuzazizLink::Fatal handler = [](const QString& message) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        ui::showPlainMessageBox(message, QStringLiteral("Tarvel浏览器"), QMessageBox::Ok,
                                QMessageBox::Critical);
    };
    return handler;
}

// A title as it crosses: GBK where GBK holds it, GB18030 for the rest (nothing becomes "?"),
// a non-breaking space as a plain one.
std::string gbkTitle(QString text) {
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    return utf8ToGb18030(text.toStdString());
}

// An address as the library stores it: its GBK bytes, or, where GBK cannot hold it (Korean,
// Thai, emoji), its percent-encoded form. That is ASCII and loads the same page, where "?"s
// would make different pages one entry.
std::string gbkAddress(const QString& address) {
    if (std::optional<std::string> bytes = exactGbk(address.toStdString())) {
        return *std::move(bytes);
    }
    const QByteArray encoded = QUrl(address).toEncoded();
    return !encoded.isEmpty()
               ? encoded.toStdString()
               : QUrl::toPercentEncoding(address, "!#$%&'()*+,/:;=?@[]~").toStdString();
}

}  // namespace

VuzazizLink::VuzazizLink(const std::filesystem::path& runDirectory)
    : file_(runDirectory / "Vuzaziz.so") {}

void VuzazizLink::setFatalHandler(Fatal handler) {
    fatalHandler() = std::move(handler);
}

void* VuzazizLink::function(const char* name) {
    const auto found = bound_.find(name);
    if (found != bound_.end()) {
        return found->second;
    }
    if (library_ == nullptr) {
        library_ = ::dlopen(file_.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    void* address = library_ != nullptr ? ::dlsym(library_, name) : nullptr;
    if (address == nullptr) {
        fatalHandler()(
            QStringLiteral("无法找到指定DLL库文件“%1”中的输出命令“%2”")
                .arg(QString::fromStdString(file_.filename().string()), QString::fromUtf8(name)));
        std::fflush(nullptr);
        std::_Exit(-1);
    }
    bound_.emplace(name, address);
    return address;
}

void VuzazizLink::connectDatabase(const std::string& path) {
    // A path GBK cannot hold goes as a percent-encoded file address, which the library reads.
    const std::string text = exactGbk(path).value_or(
        QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded().toStdString());
    reinterpret_cast<void (*)(const char*)>(function("connectdb"))(text.c_str());
}

bool VuzazizLink::isCollected(const QString& address) {
    const std::string text = gbkAddress(address);
    return reinterpret_cast<int (*)(const char*)>(function("ifCollect"))(text.c_str()) == 1;
}

void VuzazizLink::registerCallbacks(OpenAddress open, AddAddress add) {
    auto lpUrl =
        reinterpret_cast<void (*)(OpenAddressCallback, AddAddressCallback)>(function("lpUrl"));
    openHandler = std::move(open);
    addHandler = std::move(add);
    lpUrl(openHandler ? &openAddressCallback : nullptr, addHandler ? &addAddressCallback : nullptr);
}

void VuzazizLink::openWindow() {
    reinterpret_cast<void (*)()>(function("opCollectWindow"))();
}

void VuzazizLink::addAddress(const QString& title, const QString& address) {
    const std::string t = gbkTitle(title);
    const std::string a = gbkAddress(address);
    reinterpret_cast<void (*)(const char*, const char*)>(function("addurl"))(t.c_str(), a.c_str());
}

}  // namespace tarvel
