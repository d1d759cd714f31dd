/*
 * Stacks bars in a column without gaps and turns whatever may alter its height into
 * heightChanged(). Some signals are repeated through a zero timer, because the layout may not have
 * settled when the event arrives, so listeners must accept repeats.
 */
#include "common/ui/page_bars.h"

#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "common/ui/info_bar.h"

namespace tarvel::ui {

PageBars::PageBars(QWidget* parent) : QWidget(parent), column_(new QVBoxLayout(this)) {
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
}

void PageBars::showBar(InfoBar* bar) {
    column_->insertWidget(0, bar);
    watch(bar);
    // Laid out again once the closed bar has gone.
    connect(bar, &InfoBar::closed, this,
            [this] { QTimer::singleShot(0, this, [this] { emit heightChanged(); }); });
    bar->show();
    emit heightChanged();
}

void PageBars::addBar(QWidget* bar) {
    column_->addWidget(bar);
    watch(bar);
}

int PageBars::barsHeight() const {
    // The layout leaves hidden bars out of its size hint.
    return sizeHint().height();
}

void PageBars::watch(QWidget* bar) {
    bar->installEventFilter(this);
    // destroyed comes while the bar is still being torn down, so the report waits for the next
    // turn of the event loop.
    connect(bar, &QObject::destroyed, this,
            [this] { QTimer::singleShot(0, this, [this] { emit heightChanged(); }); });
}

bool PageBars::eventFilter(QObject* watched, QEvent* event) {
    // These events also come when a bar is shown or hidden while the window itself is not visible.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        emit heightChanged();
        // And once the column has taken the change in.
        QTimer::singleShot(0, this, [this] { emit heightChanged(); });
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tarvel::ui
