#include "browser/shell/link_bubble.h"

#include <QCursor>
#include <QEvent>

#include "browser/navigation/host_display.h"
#include "common/ui/theme.h"

namespace tarvel {
namespace {

constexpr int kPadding = 4;

}  // namespace

LinkBubble::LinkBubble(QWidget* area) : QLabel(area) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(ui::uiFont(9));
    setStyleSheet(QStringLiteral("QLabel { background: #f3f3f3; color: #333; border: 1px solid "
                                 "#c8c8c8; border-bottom: none; padding: 1px %1px; }")
                      .arg(kPadding));
    hide();
    area->installEventFilter(this);
}

QString LinkBubble::elided(const QString& address, const QFontMetrics& metrics, int width) {
    const QString shown = displayedAddress(address);
    if (metrics.horizontalAdvance(shown) <= width) {
        return shown;
    }
    // The scheme and host stay whole where they fit; the rest gives way in its middle.
    const qsizetype slashes = shown.indexOf(QLatin1String("//"));
    if (slashes > 0) {
        const qsizetype host = slashes + 2;
        qsizetype hostEnd = host;
        while (hostEnd < shown.size() && shown[hostEnd] != QLatin1Char('/') &&
               shown[hostEnd] != QLatin1Char('?') && shown[hostEnd] != QLatin1Char('#')) {
            ++hostEnd;
        }
        const QString head = shown.left(hostEnd);
        const int left = width - metrics.horizontalAdvance(head);
        if (left > metrics.horizontalAdvance(QStringLiteral("/…/…"))) {
            return head + metrics.elidedText(shown.mid(hostEnd), Qt::ElideMiddle, left);
        }
        // A host too long for the bubble keeps its end, the part that names the site: its
        // start, where a look-alike of another site's name would stand, gives way.
        const QString scheme = shown.left(host);
        const int room = width - metrics.horizontalAdvance(scheme);
        const QString name = shown.mid(host, hostEnd - host);
        if (room > metrics.horizontalAdvance(QStringLiteral("…com"))) {
            return scheme + metrics.elidedText(name, Qt::ElideLeft, room);
        }
        return metrics.elidedText(name, Qt::ElideLeft, width);
    }
    return metrics.elidedText(shown, Qt::ElideRight, width);
}

void LinkBubble::showAddress(const QString& address) {
    address_ = address;
    if (address.isEmpty()) {
        hide();
        return;
    }
    place();
    show();
    raise();
}

int LinkBubble::widest() const {
    // A third of the page, as Chromium's bubble starts; never less than a useful width.
    return qMax(240, parentWidget()->width() / 3);
}

void LinkBubble::place() {
    if (address_.isEmpty()) {
        return;
    }
    const QFontMetrics metrics(font());
    // What the frame and padding take, as the style gives them, then the text in the rest.
    setText(QStringLiteral("x"));
    const int frame = sizeHint().width() - metrics.horizontalAdvance(text());
    setText(elided(address_, metrics, widest() - frame));
    adjustSize();
    const QWidget* area = parentWidget();
    QRect box(QPoint(0, area->height() - height()), size());
    if (box.contains(area->mapFromGlobal(QCursor::pos()))) {
        box.moveRight(area->width() - 1);  // out of the pointer's way
    }
    setGeometry(box);
}

bool LinkBubble::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        place();
    }
    return QLabel::eventFilter(watched, event);
}

}  // namespace tarvel
