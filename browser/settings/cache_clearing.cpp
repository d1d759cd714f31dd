#include "browser/settings/cache_clearing.h"

#include <fnmatch.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>

#include "browser/engine/engine.h"
#include "common/ui/event_pause.h"
#include "common/ui/plain_message_box.h"
#include "common/ui/skinned_message_box.h"

namespace tarvel {
namespace {

std::string withSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

std::string collapsed(std::string path) {
    for (const char* doubled : {"\\\\", "//"}) {
        for (auto at = path.find(doubled); at != std::string::npos; at = path.find(doubled)) {
            path.erase(at, 1);
        }
    }
    return path;
}

}  // namespace

bool isSafeFolderPath(const std::string& path, bool rejectRoot) {
    const std::string clean = collapsed(path);
    if (clean.empty() || clean.front() != '/') {
        return false;
    }
    return !rejectRoot || collapsed(clean) != "/";
}

std::vector<std::string> listFiles(const std::string& folder, const std::string& pattern,
                                   bool fullPath) {
    const std::string base = withSlash(folder);
    // "*.*" names every file, as the system's own search does.
    const std::string glob = pattern == "*.*" ? "*" : pattern;
    std::vector<std::string> files;
    // Stepped with an error code: a folder that changes or fails mid-way ends the listing there,
    // never with an exception.
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(base, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::filesystem::directory_entry& entry = *it;
        std::error_code typeError;
        const std::string name = entry.path().filename().string();
        if (entry.is_directory(typeError) || ::fnmatch(glob.c_str(), name.c_str(), 0) != 0) {
            continue;
        }
        files.push_back(fullPath ? base + name : name);
        ui::letPendingEventsRun();
    }
    return files;
}

bool shellDelete(const std::string& path, int) {
    // Qt makes the home trash only inside an existing data folder; without one it would move
    // the file into the current folder instead. A desktop always has that folder: make sure.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    const QString file = QString::fromStdString(path);
    QString inTrash;
    if (QFile::moveToTrash(file, &inTrash) && QDir::isAbsolutePath(inTrash)) {
        return true;
    }
    // Only a folder is removed as one: removeRecursively answers true for a path that is no
    // folder, which would report a file that stayed (or never was) as deleted.
    const QFileInfo info(file);
    if (info.isDir() && !info.isSymLink()) {
        return QDir(file).removeRecursively();
    }
    return QFile::remove(file);
}

void deleteFilesIn(const std::string& folder, std::string pattern) {
    const std::string base = withSlash(folder);
    if (pattern.empty()) {
        pattern = "*.*";
    }
    std::error_code ec;
    if (!isSafeFolderPath(base, true) || !std::filesystem::is_directory(base, ec)) {
        return;
    }
    for (const std::string& file : listFiles(base, pattern, true)) {
        shellDelete(file, 1);
    }
}

void clearCache(const std::filesystem::path& runDirectory, Engine* engine, QWidget* owner) {
    const QString run = QString::fromStdString(runDirectory.string());
    const QString question = "删除缓存建议将浏览器关闭后到" + run +
                             "目录下面将 Userdata 整个文件夹删除即可，是否手动删除,"
                             "点击是将会为您打开相应目录，点击否由程序自行删除";
    const QPointer<QWidget> watched(owner);
    const int answer = ui::SkinnedMessageBox::ask("提示：", question, {"否(&N)", "是(&Y)"}, owner);
    if (owner != nullptr && watched.isNull()) {
        return;  // the program is ending: its window went while the question was open
    }
    if (answer == 1) {
        ui::openWithSystem(QUrl::fromLocalFile(run));
        return;
    }
    const auto finished = [] { ui::showPlainMessageBox("清理完毕", "信息：", QMessageBox::Ok); };
    if (engine == nullptr) {
        finished();
        return;
    }
    engine->clearHttpCache(finished);
}

}  // namespace tarvel
