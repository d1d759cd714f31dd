#include "common/text/file_replace.h"

#include <fcntl.h>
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

bool replacePrivateFileAtomically(const std::filesystem::path& file, const std::string& bytes) {
    static std::atomic<unsigned> serial{0};
    std::filesystem::path temp = file;
    temp += ".tmp" + std::to_string(::getpid()) + "." + std::to_string(serial++);
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        return false;
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(out, bytes.data() + written, bytes.size() - written);
        if (n <= 0) {
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    const bool whole = written == bytes.size() && ::fsync(out) == 0;
    ::close(out);
    std::error_code ec;
    if (whole) {
        std::filesystem::rename(temp, file, ec);
    }
    if (!whole || ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    const int folder = ::open(file.parent_path().empty() ? "." : file.parent_path().c_str(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

}  // namespace tarvel
