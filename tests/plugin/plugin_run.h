#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace tarvel::test {

// A run directory holding the stand-in host and plugin/zelq.so: the plug-in resolves its
// files against that folder, as it does against the browser's.
class PluginRun {
public:
    PluginRun();

    struct Call {
        std::string exportName;  // UTF-8
        std::string argument;    // bytes (GBK)
        bool nullArgument = false;
    };
    struct Output {
        std::vector<std::string> results;  // bytes (GBK)
        std::vector<std::string> boxes;    // "caption|text"
        std::vector<std::string> opened;
        std::vector<std::string> missing;
    };

    // Runs the calls in a fresh host process, each with a freshly loaded library.
    Output run(const std::vector<Call>& calls, const std::map<std::string, std::string>& env = {},
               bool fromWorkerThread = false);

    const std::filesystem::path& path() const { return dir_.path(); }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return dir_ / name; }
    void write(const std::filesystem::path& name, const std::string& bytes);
    std::string read(const std::filesystem::path& name) const;

private:
    TempDir dir_;
};

}  // namespace tarvel::test
