/*
 * Chooses the store key at each call; a variable that is set but empty counts as unset.
 */
#include "browser/storage/store_password.h"

#include <cstdlib>

namespace tarvel {
namespace {

constexpr char kDefaultPassword[] = "hjdusnb702981";

}  // namespace

std::string historyPassword() {
    const char* setting = std::getenv("TARVEL_HISTORY_KEY");
    return setting != nullptr && *setting != '\0' ? setting : kDefaultPassword;
}

}  // namespace tarvel
