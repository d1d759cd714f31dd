#include "browser/filtering/default_lists.h"

namespace tarvel {

std::vector<std::filesystem::path> defaultListFiles() {
    return {kDebianListFolder / "easylist.txt", kDebianListFolder / "easyprivacy.txt"};
}

std::filesystem::path myRulesFile(const std::filesystem::path& runDirectory) {
    return runDirectory / "cnn" / "filters" / "my_rules.txt";
}

std::vector<std::filesystem::path> browserListFiles(const std::filesystem::path& runDirectory) {
    std::vector<std::filesystem::path> files = defaultListFiles();
    files.push_back(myRulesFile(runDirectory));
    return files;
}

}  // namespace tarvel
