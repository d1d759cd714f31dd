/*
 * Builds the items of the suggestion list and draws them. makeItem joins address and title and
 * stores, under two item roles, where the address ends and which parts matched, converted from
 * UTF-8 bytes to the UTF-16 positions QString counts in. paint reads these back and draws the text
 * run by run, each with its own weight and colour.
 */
#include "browser/shell/suggestion_row.h"

#include <QListWidgetItem>
#include <QPainter>
#include <algorithm>
#include <set>

#include "browser/history/suggestion_match.h"
#include "common/ui/theme.h"

namespace tarvel {
namespace {

// The UTF-16 position of a byte position of a UTF-8 text.
int position(const std::string& text, std::size_t byte) {
    // Decodes the text up to that byte and counts the units: after a two-byte letter and a hyphen,
    // byte 3 becomes position 2. The byte has to lie between two characters, not within one.
    return static_cast<int>(QString::fromUtf8(text.data(), static_cast<qsizetype>(byte)).size());
}

void addRanges(QList<int>& ranges, const std::string& text,
               const std::vector<SuggestionMatch::Range>& parts, int offset) {
    for (const auto& [first, end] : parts) {
        ranges << offset + position(text, first) << offset + position(text, end);
    }
}

// The pairs are half-open: with 14 and 18, position 17 is inside and 18 is not.
bool inside(const QList<int>& ranges, int at) {
    for (qsizetype i = 0; i + 1 < ranges.size(); i += 2) {
        if (at >= ranges[i] && at < ranges[i + 1]) {
            return true;
        }
    }
    return false;
}

}  // namespace

QListWidgetItem* SuggestionRow::makeItem(const std::string& url, const std::string& title,
                                         const SuggestionMatch& match) {
    auto* item = new QListWidgetItem(QString::fromStdString(url + " - " + title));
    const int addressLength = position(url, url.size());
    QList<int> bold;
    addRanges(bold, url, match.url, 0);
    // The title starts after the three characters of the separator: with an address of 11 units,
    // title bytes 0 to 4 in plain ASCII become 14 to 18.
    addRanges(bold, title, match.title, addressLength + 3);
    item->setData(kAddressLengthRole, addressLength);
    item->setData(kBoldRole, QVariant::fromValue(bold));
    return item;
}

QList<int> SuggestionRow::boldRanges(const QListWidgetItem& item) {
    return item.data(kBoldRole).value<QList<int>>();
}

void SuggestionRow::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    const int addressLength = index.data(kAddressLengthRole).toInt();
    const QList<int> bold = index.data(kBoldRole).value<QList<int>>();
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const bool hovered = (option.state & QStyle::State_MouseOver) != 0;

    // The view draws its other rows with the same painter, so font and pen are put back at the
    // end.
    painter->save();
    QColor theme = ui::themeColour();
    if (selected) {
        painter->fillRect(option.rect, theme);
    } else if (hovered) {
        theme.setAlpha(40);
        painter->fillRect(option.rect, theme);
    }
    // The text in runs of one look: a change of weight, or the address's end.
    const int length = static_cast<int>(text.size());
    // The set sorts the cuts and drops duplicates, so no run is empty. A text of 11 with an
    // address of 4 and bold from 7 to 9 is cut at 0, 4, 7, 9 and 11, giving four runs.
    std::set<int> cuts{0, length, std::min(addressLength, length),
                       std::min(addressLength + 3, length)};
    for (const int at : bold) {
        cuts.insert(std::clamp(at, 0, length));
    }
    const QRect area = option.rect.adjusted(8, 0, -8, 0);
    int x = area.left();
    // An empty text leaves the single cut 0 and draws nothing.
    for (auto cut = cuts.begin(); std::next(cut) != cuts.end() && x < area.right(); ++cut) {
        const int first = *cut;
        const int end = *std::next(cut);
        QFont font = option.font;
        // Both ends of a bold range are cuts, so what holds at a run's first position holds for
        // the whole run.
        font.setBold(inside(bold, first));
        painter->setFont(font);
        const QColor ink = selected                    ? QColor(Qt::white)
                           : first < addressLength     ? QColor(128, 128, 136)
                           : first < addressLength + 3 ? QColor(160, 160, 168)
                                                       : option.palette.text().color();
        painter->setPen(ink);
        const QFontMetrics metrics(font);
        QString part = text.mid(first, end - first);
        const int room = area.right() - x;
        if (metrics.horizontalAdvance(part) > room) {
            part = metrics.elidedText(part, Qt::ElideRight, room);
        }
        painter->drawText(QRect(x, area.top(), room, area.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, part);
        x += metrics.horizontalAdvance(part);
    }
    painter->restore();
}

}  // namespace tarvel
