/*
 * Keeps preferences as text in SiteSettings under the empty site, falling back to the default when
 * nothing is kept. Made on const settings, write_ is null and changes are silently dropped.
 */
#include "browser/site_settings/preferences.h"

#include "browser/site_settings/site_settings.h"

namespace tarvel {

bool Preferences::get(const Preference<bool>& preference) const {
    const auto kept = read_.value("", preference.key);
    // Only "1" reads as true: any other kept text is false, even where the default is true.
    return kept ? *kept == "1" : preference.byDefault;
}

std::string Preferences::get(const Preference<std::string_view>& preference) const {
    const auto kept = read_.value("", preference.key);
    // A kept empty string counts as a value and hides the default.
    return kept ? *kept : std::string(preference.byDefault);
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
