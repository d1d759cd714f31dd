#include "browser/navigation/selection_search.h"

#include <QUrl>

#include "browser/navigation/host_display.h"
#include "browser/navigation/search_engines.h"
#include "browser/navigation/search_template.h"
#include "browser/navigation/typed_text.h"

namespace tarvel {
namespace {

constexpr qsizetype kQuoted = 20;  // characters of the selection the label shows

QString quoted(const QString& text) {
    const QList<uint> characters = text.toUcs4();  // a character outside the BMP stays whole
    QString shown =
        characters.size() > kQuoted
            ? QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.data()), kQuoted) +
                  QStringLiteral("…")
            : text;
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));  // not a mnemonic
    return QStringLiteral("“%1”").arg(shown);
}

QString engineName(const QString& addressTemplate) {
    for (const SearchEngine& engine : searchEngines()) {
        if (engine.addressTemplate == addressTemplate) {
            return engine.name;
        }
    }
    return {};
}

}  // namespace

std::optional<SelectionAction> selectionAction(const QString& selection,
                                               const QString& addressTemplate) {
    const QString text = selection.simplified();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    if (!isSearchText(text)) {
        // Only a web address is gone to: a page's text does not open local files or scripts.
        const QUrl address = QUrl::fromUserInput(text);
        if (address.scheme() == QLatin1String("http") ||
            address.scheme() == QLatin1String("https")) {
            // Named as the address box would show it, when that differs from the plain text: no
            // user-info or turning character of the page's text in the menu.
            const QString shown = displayedAddress(address);
            return SelectionAction{
                QStringLiteral("转到") + quoted(shown == address.toString() ? text : shown),
                address.toString()};
        }
    }
    const QString name = engineName(addressTemplate);
    return SelectionAction{
        (name.isEmpty() ? QStringLiteral("搜索") : QStringLiteral("用%1搜索").arg(name)) +
            quoted(text),
        searchAddress(addressTemplate, searchWords(text))};
}

}  // namespace tarvel
