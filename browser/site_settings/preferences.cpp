/*
 * Turns typed preferences into text values kept under the empty site, and back. Each get falls
 * back to the preference's default when nothing is kept. Each set writes through a pointer that is
 * null when the object was made on const settings, and the change is then dropped silently.
 */
#include "browser/site_settings/preferences.h"

#include <stdexcept>
#include <string>

#include "browser/site_settings/site_settings.h"

namespace tarvel {

bool Preferences::get(const Preference<bool>& preference) const {
    const auto kept = read_.value("", preference.key);
    // The default counts only when nothing is kept: a kept text other than "1" reads as false.
    return kept ? *kept == "1" : preference.byDefault;
}

std::string Preferences::get(const Preference<std::string_view>& preference) const {
    const auto kept = read_.value("", preference.key);
    return kept ? *kept : std::string(preference.byDefault);
}

int Preferences::get(const Preference<int>& preference) const {
    const auto kept = read_.value("", preference.key);
    if (!kept) {
        return preference.byDefault;
    }
    try {
        // stoi takes leading digits, so "20px" gives 20; "abc" or a number too large for int
        // throws and gives the default.
        return std::stoi(*kept);
    } catch (const std::exception&) {
        return preference.byDefault;  // not a number: as if none were kept
    }
}

void Preferences::set(const Preference<int>& preference, int value) {
    if (write_ != nullptr) {
        write_->setValue("", preference.key, std::to_string(value));
    }
}

void Preferences::set(const Preference<bool>& preference, bool value) {
    if (write_ != nullptr) {
        write_->setValue("", preference.key, value ? "1" : "0");
    }
}

void Preferences::set(const Preference<std::string_view>& preference, std::string_view value) {
    if (write_ != nullptr) {
        write_->setValue("", preference.key, value);
    }
}

void Preferences::forget(std::string_view key) {
    if (write_ != nullptr) {
        write_->remove("", key);
    }
}

}  // namespace tarvel
