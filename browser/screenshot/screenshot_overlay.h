#pragma once

#include <QImage>
#include <QWidget>

#include "browser/screenshot/region_edit.h"

class QPushButton;

namespace tarvel {

// 网页截图's cover over the page: the page as it was when the shot was taken, dimmed but for the
// region the user drags out (adjusted by its handles), its size beside it and a row of buttons
// under it. Enter or a double click in the region copies it; Ctrl+S saves it (before the page or
// the window hear the key); Esc gives the shot up.
class ScreenshotOverlay : public QWidget {
    Q_OBJECT
public:
    // shot: the page's pixels, with their device pixel ratio; the cover takes the page's place.
    ScreenshotOverlay(const QImage& shot, QWidget* parent);

    QRect region() const { return edit_.region(); }
    void setRegion(QRect region);
    // The region's pixels as the page showed them: device pixels, nothing scaled.
    QImage regionImage() const;

    QPushButton* saveButton() const { return save_; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* visibleButton() const { return visible_; }
    QPushButton* wholePageButton() const { return wholePage_; }

signals:
    void copyRequested();
    void saveRequested();
    void visibleRequested();
    void wholePageRequested();
    void cancelled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeButtons();

    QImage shot_;
    RegionEdit edit_;
    QWidget* buttons_;
    QPushButton* save_;
    QPushButton* copy_;
    QPushButton* visible_;
    QPushButton* wholePage_;
};

}  // namespace tarvel
