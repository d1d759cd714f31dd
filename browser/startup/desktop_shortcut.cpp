/*
 * Writes a freedesktop launcher file for the browser on the user's desktop.
 * ensureDesktopShortcut() finds the desktop, stops when the launcher is already there, and
 * otherwise hands the running executable's path to createShortcut(). That builds the file's text,
 * passing the command through execArgument() and the other variable values through plainValue(),
 * because the Exec key has quoting rules of its own.
 */
#include "browser/startup/desktop_shortcut.h"

#include <QStandardPaths>
#include <algorithm>
#include <fstream>

#include "browser/startup/run_directory.h"

namespace tarvel {
namespace {

constexpr char kShortcutName[] = "Tarvel浏览器";

// A value of the Exec key: quoted, with the characters that quoting reserves escaped, "%"
// doubled (a single one starts a field code), and every backslash doubled once more for the
// desktop file's own string escaping.
std::string execArgument(const std::string& path) {
    // Two passes, and their order matters: the first quotes for the Exec key, the second escapes
    // the backslashes that the first one added as well. A "$" becomes "\$" and then "\\$"; a
    // backslash in the path ends up as four.
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
        if (c == '%') {
            quoted += '%';
        }
    }
    quoted += '"';
    std::string escaped;
    for (char c : quoted) {
        escaped += c;
        if (c == '\\') {
            escaped += '\\';
        }
    }
    return escaped;
}

// A string value of the desktop file: no line breaks, backslashes escaped.
std::string plainValue(const std::string& value) {
    std::string out;
    for (char c : value) {
        // A line break inside a value would end its line and let the rest be read as another key,
        // so it is dropped.
        if (c == '\n' || c == '\r') {
            continue;
        }
        out += c;
        if (c == '\\') {
            out += '\\';
        }
    }
    return out;
}

bool endsWithIgnoringCase(std::string text, std::string suffix) {
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    };
    return lower(text).find(lower(suffix)) != std::string::npos;
}

}  // namespace

std::filesystem::path desktopFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    std::error_code ec;
    const std::filesystem::path path = folder.toStdString();
    // An empty path tells callers there is no desktop; the error code keeps the check from
    // throwing.
    if (folder.isEmpty() || !std::filesystem::is_directory(path, ec)) {
        return {};
    }
    return path;
}

bool createShortcut(const std::filesystem::path& desktop, std::string name,
                    const std::string& target, const std::string& icon) {
    // A slash cannot stand in a file name, so only the last part is used, without its extension:
    // "a/b.html" becomes "b". A name without a slash keeps its dots.
    if (const auto slash = name.find_last_of('/'); slash != std::string::npos) {
        name = std::filesystem::path(name.substr(slash + 1)).stem().string();
    }
    if (!endsWithIgnoringCase(name, ".desktop")) {
        name += ".desktop";
    }
    const std::filesystem::path file = desktop / name;
    std::error_code ec;
    std::filesystem::remove(file, ec);

    const auto slash = target.find_last_of('/');
    if (desktop.empty() || slash == std::string::npos) {
        return false;
    }
    // The slash stays on the folder, so the icon's name can be appended directly: "/opt/x/tarvel"
    // gives "/opt/x/" and "/opt/x/tarvel.png".
    const std::string folder = target.substr(0, slash + 1);
    const std::string iconPath = icon.empty() ? folder + "tarvel.png" : icon;

    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Version=1.0\n"
        << "Name=" << plainValue(std::filesystem::path(name).stem().string())
        << "\n"
        // %U: the addresses a link from another program hands over (xdg-open).
        << "Exec=" << execArgument(target) << " %U\n"
        << "Path=" << plainValue(folder) << "\n"
        << "Icon=" << plainValue(iconPath) << "\n"
        << "Terminal=false\n"
        << "Categories=Network;WebBrowser;\n"
        << "MimeType=x-scheme-handler/http;x-scheme-handler/https;text/html;\n";
    // Closing flushes the buffered text, so the check after it also catches a write that fails
    // only then, as on a full disk.
    out.close();
    if (!out) {
        return false;
    }
    // Adds the execute bits to those the file has. A failure here is ignored, and the launcher
    // still counts as written.
    std::filesystem::permissions(file,
                                 std::filesystem::perms::owner_exec |
                                     std::filesystem::perms::group_exec |
                                     std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add, ec);
    return true;
}

void ensureDesktopShortcut() {
    const std::filesystem::path desktop = desktopFolder();
    std::error_code ec;
    if (desktop.empty() ||
        std::filesystem::exists(desktop / (std::string(kShortcutName) + ".desktop"), ec)) {
        return;
    }
    // When the executable cannot be read its path is empty, has no slash, and createShortcut()
    // returns false.
    createShortcut(desktop, kShortcutName, ownExecutable().string());
}

}  // namespace tarvel
