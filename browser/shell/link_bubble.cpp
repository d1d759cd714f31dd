#include "browser/shell/link_bubble.h"

#include <QCursor>
#include <QEvent>
#include <QUrl>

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
    const QUrl url(address);
    const QString shown = url.isValid() && !url.host().isEmpty() ? displayedAddress(url) : address;
    if (metrics.horizontalAdvance(shown) <= width) {
        return shown;
    }
    // The scheme and host stay whole where they fit; the rest gives way in its middle.
    const qsizetype hostEnd =
        shown.indexOf(QLatin1Char('/'), shown.indexOf(QLatin1String("//")) + 2);
    if (hostEnd > 0) {
        const QString head = shown.left(hostEnd);
        const int left = width - metrics.horizontalAdvance(head);
        if (left > metrics.horizontalAdvance(QStringLiteral("/…/…"))) {
            return head + metrics.elidedText(shown.mid(hostEnd), Qt::ElideMiddle, left);
        }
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
