/*
 * Stacks section headers and keeps track of the current one. A click on a header goes through
 * setCurrentIndex(), which moves the headers by placeHeaders() and then emits currentChanged; a
 * resize places them again without a signal. A header's position in headers_ is its index
 * everywhere, in the signals too.
 */
#include "collect/windows/section_bar.h"

#include <QPushButton>

namespace vuzaziz {

SectionBar::SectionBar(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setPalette(QPalette(Qt::white));
}

void SectionBar::clear() {
    // A header may be the one whose signal runs this, so it goes once the signal is done.
    for (QPushButton* header : headers_) {
        header->hide();
        header->deleteLater();
    }
    headers_.clear();
    // Goes back to -1 without currentChanged, so listeners are not told of the reset.
    current_ = -1;
}

void SectionBar::addSection(const QString& name) {
    // The name as it stands: "&" is a character of it, not the mark of a shortcut key.
    auto* header = new QPushButton(QString(name).replace('&', "&&"), this);
    // The button text has its ampersands doubled ("A&B" becomes "A&&B"), so name() reads the
    // untouched name from here.
    header->setProperty("sectionName", name);
    header->setFlat(true);
    header->setFocusPolicy(Qt::NoFocus);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    header->setStyleSheet(
        "QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f8fc, "
        "stop:1 #dde8f3); border: 1px solid #b9cbdd; text-align: left; padding-left: 8px; }"
        "QPushButton:hover { background: #e8f1fb; }");
    // Taken before the push, so it is the new header's own position; it stays right because
    // headers are only appended or all removed together.
    const int index = count();
    connect(header, &QPushButton::clicked, this, [this, index] { setCurrentIndex(index); });
    connect(header, &QWidget::customContextMenuRequested, this,
            [this, index] { emit headerRightClicked(index); });
    headers_.push_back(header);
    header->show();
    placeHeaders();
}

QString SectionBar::name(int index) const {
    return index >= 0 && index < count()
               ? headers_[static_cast<size_t>(index)]->property("sectionName").toString()
               : QString();
}

int SectionBar::indexOf(const QString& name) const {
    for (int i = 0; i < count(); ++i) {
        if (this->name(i) == name) {
            return i;
        }
    }
    return -1;
}

void SectionBar::setCurrentIndex(int index) {
    if (index < 0 || index >= count() || index == current_) {
        return;
    }
    current_ = index;
    placeHeaders();
    emit currentChanged(index);
}

QPushButton* SectionBar::header(int index) const {
    return index >= 0 && index < count() ? headers_[static_cast<size_t>(index)] : nullptr;
}

void SectionBar::resizeEvent(QResizeEvent*) {
    placeHeaders();
}

void SectionBar::placeHeaders() {
    const int n = count();
    for (int i = 0; i < n; ++i) {
        // With 4 headers, current_ 1 and a height of 300, the tops are 0, 22, 256 and 278, which
        // leaves 44 to 256 for the pane. With current_ -1 all headers go to the bottom.
        const int top = i <= current_ ? i * kHeaderHeight : height() - (n - i) * kHeaderHeight;
        headers_[static_cast<size_t>(i)]->setGeometry(0, top, width(), kHeaderHeight);
        headers_[static_cast<size_t>(i)]->raise();
    }
}

}  // namespace vuzaziz
