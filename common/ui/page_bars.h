#pragma once

#include <QWidget>

class QVBoxLayout;

namespace tarvel::ui {

class InfoBar;

// The column of bars above a window's pages: info bars on top, newest first, then the bars
// that belong to the page (the find bar). It says when its height changes — a bar shown,
// hidden, added or gone — so the page below can be laid out again.
class PageBars : public QWidget {
    Q_OBJECT
public:
    explicit PageBars(QWidget* parent = nullptr);

    // An info bar on top of the others; it goes when it closes.
    void showBar(InfoBar* bar);
    // A bar of the page's under the info bars, shown and hidden by its owner.
    void addBar(QWidget* bar);
    // The height the bars take now (0 when none shows).
    int barsHeight() const;

signals:
    void heightChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QWidget* bar);

    QVBoxLayout* column_;
};

}  // namespace tarvel::ui
