#pragma once

#include <string>

namespace tarvel {

// A key made from this machine's processor identification: EDX and EAX of leaf 1, then EDX
// and ECX of leaf 3, as "%08X-%08X-%08X-%08X". Never stored.
std::string machineKey();

}  // namespace tarvel
