/*
 * Writes a uniquely named temporary beside the target and renames it into place, removing it on
 * failure.
 */
#include "common/text/file_replace.h"

#include <unistd.h>

#include <atomic>
#include <fstream>

namespace tarvel {

bool replaceFileAtomically(const std::filesystem::path& file, const std::string& bytes) {
    static std::atomic<unsigned> serial{0};
    std::filesystem::path temp = file;
    // The process id separates processes and the counter separates calls within one: the first
    // call in process 12 for a.ini writes a.ini.tmp12.0.
    temp += ".tmp" + std::to_string(::getpid()) + "." + std::to_string(serial++);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) ||
            !out.flush()) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return false;
    }
    return true;
}

}  // namespace tarvel
