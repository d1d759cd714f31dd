/*
 * Names the default list files without checking that they are there.
 */
#include "browser/filtering/default_lists.h"

namespace tarvel {

std::vector<std::filesystem::path> defaultListFiles() {
    return {kDebianListFolder / "easylist.txt", kDebianListFolder / "easyprivacy.txt"};
}

}  // namespace tarvel
