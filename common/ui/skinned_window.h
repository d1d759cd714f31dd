#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace tarvel::ui {

class CaptionButton;

// A frameless window drawn by the program: its own caption area with minimise, maximise and
// close buttons and no caption text. Dragging the caption area moves the window, a double
// click there maximises or restores it, and the edges resize it.
// The caption band of the skinned tool windows and boxes; a form's controls lie below it.
inline constexpr int kCaptionHeight = 30;

class SkinnedWindow : public QWidget {
    Q_OBJECT
public:
    enum Button { Minimise = 1, Maximise = 2, Close = 4, AllButtons = 7 };

    explicit SkinnedWindow(QWidget* parent = nullptr, int buttons = AllButtons);

    // Paints the client area (width, height); the default fills it white.
    using PaintRoutine = std::function<void(QPainter&, int width, int height)>;
    void setPaintRoutine(PaintRoutine routine) { paintRoutine_ = std::move(routine); }

    // Runs on every size change with the new width.
    using ResizeRoutine = std::function<void(int width)>;
    void setResizeRoutine(ResizeRoutine routine) { resizeRoutine_ = std::move(routine); }

    // Asked on every close request; false keeps the window open.
    using CloseRoutine = std::function<bool()>;
    void setCloseRoutine(CloseRoutine routine) { closeRoutine_ = std::move(routine); }

    // Height of the band at the top that moves the window.
    void setCaptionHeight(int height) { captionHeight_ = height; }
    int captionHeight() const { return captionHeight_; }
    // The colour of the caption buttons' symbols: white on the default skin's band.
    void setCaptionInk(const QColor& ink);
    // Hides the caption buttons (a window in full screen shows nothing but its content).
    void setCaptionButtonsShown(bool shown);
    // A caption text drawn at the left of the caption band (none by default).
    void setCaptionText(const QString& text);

    // Moves the window to the centre of owner's window (without owner, of the primary
    // screen), kept whole on that screen.
    void centreOver(const QWidget* owner);

    // Shows the window modal to the whole program and returns, once it is closed, the result
    // given to finish() (-1 when it was closed otherwise, or went with its owner meanwhile:
    // run one through runModal).
    int execModal();
    // Closes the window with a result for execModal().
    void finish(int result);
    // Esc closes the window (finish(0)), as it closes a tool window or cancels a dialog,
    // wherever the focus is in it.
    void setClosedByEscape();

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Qt::Edges edgesAt(const QPoint& pos) const;
    void placeCaptionButtons();

    PaintRoutine paintRoutine_;
    ResizeRoutine resizeRoutine_;
    CloseRoutine closeRoutine_;
    int buttons_;
    QString captionText_;
    int result_ = -1;
    int captionHeight_ = 20;
    std::vector<CaptionButton*> captionButtons_;
};

// Runs a window made on the heap modal, then deletes it unless its owner took it along
// meanwhile (the main window may go while a window of its is open). read gets the window, or
// null when it has gone, and execModal's result.
template <typename Window, typename Read>
auto runModal(Window* window, Read read) {
    const QPointer<Window> watched(window);
    const int result = window->execModal();
    auto value = read(watched.data(), result);
    delete watched.data();
    return value;
}

inline int runModal(SkinnedWindow* window) {
    return runModal(window, [](SkinnedWindow*, int result) { return result; });
}

}  // namespace tarvel::ui
