#pragma once

#include <QFontMetrics>
#include <QLabel>

namespace tarvel {

// The address of the link under the pointer, in a small bubble at the bottom left of the page
// (at the bottom right while the pointer is over that corner), as Chromium shows it. It never
// takes the pointer's events from the page.
class LinkBubble : public QLabel {
public:
    explicit LinkBubble(QWidget* area);

    // Shows address (empty: hides the bubble).
    void showAddress(const QString& address);
    // address as the bubble writes it in width pixels (displayedAddress: no user-info): whole
    // when it fits, else its scheme and host kept and the rest elided in the middle; a host too
    // long for the width keeps its end.
    static QString elided(const QString& address, const QFontMetrics& metrics, int width);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    int widest() const;

    QString address_;
};

}  // namespace tarvel
