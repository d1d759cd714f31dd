// Any text taken as a search template and any words searched with it: a template taken gives
// a valid http or https address whatever the words, on the template's own host.
#include <QUrl>
#include <cstdint>

#include "browser/navigation/search_template.h"
#include "tests/fuzz/fuzz_input.h"

using tarvel::fuzz::check;

namespace {

QString text(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tarvel::fuzz::FuzzInput input(data, size);
    const QString typed = text(input.piece());
    const QString words = text(input.rest());
    const auto chosen = tarvel::searchTemplateOf(typed);
    if (!chosen) {
        return 0;
    }
    check(chosen->contains(QLatin1String("%s")) && *chosen == chosen->trimmed());
    check(tarvel::searchTemplateOf(*chosen) == chosen);  // taken again as it is
    const QUrl search(tarvel::searchAddress(*chosen, words), QUrl::StrictMode);
    check(search.isValid());
    check(search.scheme() == QLatin1String("http") || search.scheme() == QLatin1String("https"));
    const QUrl plain(tarvel::searchAddress(*chosen, QStringLiteral("x")), QUrl::StrictMode);
    check(search.authority() == plain.authority());
    return 0;
}
