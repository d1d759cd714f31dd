/*
 * Runs plug-in calls in a separate host process and turns the lines it prints into lists a test
 * can compare. The constructor lays out the directory, run() builds one shell command and sorts
 * its output by the first word of each line. Files put there with write() must be in place before
 * run(), and read() afterwards shows what the plug-in left. The directory outlives each run, so a
 * later run sees the files of an earlier one.
 */
#include "tests/plugin/plugin_run.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/support/hex.h"

namespace tarvel::test {

PluginRun::PluginRun() {
    std::filesystem::create_directories(dir_ / "plugin");
    std::filesystem::copy_file(ZELQ_PROBE, dir_ / "host");
    std::filesystem::copy_file(ZELQ_LIBRARY, dir_ / "plugin" / "zelq.so");
}

void PluginRun::write(const std::filesystem::path& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string PluginRun::read(const std::filesystem::path& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

PluginRun::Output PluginRun::run(const std::vector<Call>& calls,
                                 const std::map<std::string, std::string>& env,
                                 bool fromWorkerThread) {
    std::string command = "env";
    for (const auto& [name, value] : env) {
        command += " '" + name + "=" + value + "'";
    }
    command += " " + (dir_ / "host").string() + (fromWorkerThread ? " --worker " : " ") +
               (dir_ / "plugin" / "zelq.so").string();
    for (const Call& call : calls) {
        // Hex keeps GBK bytes and quotes in the argument away from the shell. A null argument goes
        // as "-", an empty one as '', which the host turns back into an empty string.
        command += " '" + call.exportName + "' " +
                   (call.nullArgument ? "-" : "'" + hex(call.argument) + "'");
    }
    command += " 2>/dev/null";
    Output output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[65536];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
        }
        // Splits at the first blank only: "box caption|some text" gives the kind "box" and the
        // rest "caption|some text". Lines of another kind, such as "error", are dropped, so a
        // library that fails to load shows only as a result too few.
        const auto space = line.find(' ');
        const std::string kind = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        if (kind == "result") {
            output.results.push_back(unhex(rest));
        } else if (kind == "box") {
            output.boxes.push_back(rest);
        } else if (kind == "open") {
            output.opened.push_back(rest);
        } else if (kind == "missing") {
            output.missing.push_back(rest);
        }
    }
    ::pclose(pipe);
    return output;
}

}  // namespace tarvel::test
