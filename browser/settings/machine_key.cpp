#include "browser/settings/machine_key.h"

#include <cpuid.h>

#include <cstdio>

namespace tarvel {

std::string machineKey() {
    unsigned a1 = 0, b1 = 0, c1 = 0, d1 = 0;
    unsigned a3 = 0, b3 = 0, c3 = 0, d3 = 0;
    __get_cpuid(1, &a1, &b1, &c1, &d1);
    __get_cpuid(3, &a3, &b3, &c3, &d3);  // leaves the registers at 0 where leaf 3 is absent
    char key[36];
    std::snprintf(key, sizeof key, "%08X-%08X-%08X-%08X", d1, a1, d3, c3);
    return key;
}

}  // namespace tarvel
