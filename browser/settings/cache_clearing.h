#pragma once

#include <filesystem>
#include <string>
#include <vector>

class QWidget;

namespace tarvel {

class Engine;

// 清空缓存: recommends deleting the Userdata folder by hand once the browser is closed and
// offers to open the run directory for that; otherwise has the engine empty its HTTP cache,
// keeping cookies and site data (the running engine holds the files of Userdata open), and
// says "清理完毕" once the engine has finished (without an engine, at once). Returns when the
// question is answered; the message follows from the event loop.
void clearCache(const std::filesystem::path& runDirectory, Engine* engine, QWidget* owner);

// Every file (no subfolder) of folder whose name matches pattern goes to the trash.
void deleteFilesIn(const std::string& folder, std::string pattern);

// An absolute path; with rejectRoot, not the root folder itself.
bool isSafeFolderPath(const std::string& path, bool rejectRoot);

// The files of folder matching pattern ("*.*" matches every name), with the folder in front
// when fullPath is true. Subfolders are left out.
std::vector<std::string> listFiles(const std::string& folder, const std::string& pattern,
                                   bool fullPath);

// Moves one file or folder to the trash; one the trash cannot take is deleted outright. False
// when it is still there (or never was).
bool shellDelete(const std::string& path, int options);

}  // namespace tarvel
