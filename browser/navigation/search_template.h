#pragma once

#include <QString>
#include <optional>

namespace tarvel {

// The address of a search: every %s of the template replaced by the words, UTF-8 and
// percent-encoded.
QString searchAddress(const QString& addressTemplate, const QString& words);

// A search template typed in 设置 or given in TARVEL_SEARCH_URL, trimmed (https:// put before
// one typed without a scheme): it must hold %s and, with words in place of it, be an http or
// https address with a host (never javascript: or a file) that the words do not choose.
// Nothing for any other text.
std::optional<QString> searchTemplateOf(const QString& text);

}  // namespace tarvel
