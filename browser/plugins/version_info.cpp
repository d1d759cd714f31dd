#include "browser/plugins/version_info.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "common/text/gbk.h"

namespace tarvel {
namespace {

constexpr char kSectionName[] = ".tarvel.version";
constexpr std::uint64_t kMaxSectionSize = 64 * 1024;

// Reads size bytes at offset; false when the file is shorter.
bool readAt(std::ifstream& in, std::uint64_t offset, void* out, std::uint64_t size) {
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(static_cast<char*>(out), static_cast<std::streamsize>(size));
    return in.good() || (in.eof() && static_cast<std::uint64_t>(in.gcount()) == size);
}

std::string sectionBytes(const std::filesystem::path& library) {
    std::ifstream in(library, std::ios::binary);
    Elf64_Ehdr header{};
    if (!in || !readAt(in, 0, &header, sizeof header) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr) ||
        header.e_shnum == 0 || header.e_shstrndx >= header.e_shnum) {
        return {};
    }
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (!readAt(in, header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr))) {
        return {};
    }
    const Elf64_Shdr& names = sections[header.e_shstrndx];
    if (names.sh_size > kMaxSectionSize * 16) {
        return {};
    }
    std::string nameTable(names.sh_size, '\0');
    if (!readAt(in, names.sh_offset, nameTable.data(), names.sh_size)) {
        return {};
    }
    for (const Elf64_Shdr& section : sections) {
        if (section.sh_name >= nameTable.size() ||
            std::strncmp(nameTable.c_str() + section.sh_name, kSectionName,
                         nameTable.size() - section.sh_name) != 0 ||
            section.sh_type == SHT_NOBITS || section.sh_size > kMaxSectionSize) {
            continue;
        }
        std::string bytes(section.sh_size, '\0');
        if (readAt(in, section.sh_offset, bytes.data(), section.sh_size)) {
            return bytes;
        }
    }
    return {};
}

}  // namespace

std::map<std::string, std::string> readVersionInfo(const std::filesystem::path& library) {
    std::map<std::string, std::string> info;
    const std::string bytes = sectionBytes(library);
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        std::string line = bytes.substr(start, end - start);
        line = line.substr(0, line.find('\0'));
        const auto eq = line.find('=');
        if (eq != std::string::npos && eq > 0) {
            info[gbkToUtf8(line.substr(0, eq))] = gbkToUtf8(line.substr(eq + 1));
        }
        start = end + 1;
    }
    return info;
}

}  // namespace tarvel
