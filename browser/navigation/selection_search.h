#pragma once

#include <QString>
#include <optional>

namespace tarvel {

// What the page's menu offers for the text selected in it, as other browsers' menus do: an
// http(s) address is gone to, any other text is searched with the chosen engine.
struct SelectionAction {
    QString label;    // the menu item's text, its "&" kept as text
    QString address;  // what the new tab opens
};

// Nothing for a selection of blanks only. The label quotes the selection with its blanks run
// together, cut to 20 characters.
std::optional<SelectionAction> selectionAction(const QString& selection,
                                               const QString& addressTemplate);

}  // namespace tarvel
