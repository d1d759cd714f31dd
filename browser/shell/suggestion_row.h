#pragma once

#include <QList>
#include <QStyledItemDelegate>

class QListWidgetItem;

namespace tarvel {

struct SuggestionMatch;

// One row of the suggestion list: its text is the address and the title joined by " - "; it
// draws the address grey, the title in the normal colour and what the typed text matched in
// bold (white on the theme colour when selected).
class SuggestionRow : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Where the address ends in the row's text (UTF-16 units), and the matched parts of the
    // text as pairs of first and end positions.
    static constexpr int kAddressLengthRole = Qt::UserRole + 1;
    static constexpr int kBoldRole = Qt::UserRole + 2;

    // An item for the page, its matched parts given as byte ranges of its UTF-8 texts.
    static QListWidgetItem* makeItem(const std::string& url, const std::string& title,
                                     const SuggestionMatch& match);
    // The parts of the item's text drawn in bold.
    static QList<int> boldRanges(const QListWidgetItem& item);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace tarvel
