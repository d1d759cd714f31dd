// A plug-in whose release check and settings refresh only write their names, one a line, to
// the file that RECORD_FILE names.
#include <cstdio>
#include <cstdlib>

namespace {
const char* record(const char* name) {
    if (const char* file = std::getenv("RECORD_FILE")) {
        if (std::FILE* out = std::fopen(file, "a")) {
            std::fprintf(out, "%s\n", name);
            std::fclose(out);
        }
    }
    return "";
}
}  // namespace

extern "C" __attribute__((visibility("default"))) const char* jcgs(const char*) {
    return record("jcgs");
}

extern "C" __attribute__((visibility("default"))) const char* jcpzxgx(const char*) {
    return record("jcpzxgx");
}
