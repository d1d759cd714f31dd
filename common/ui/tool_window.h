#pragma once

#include "common/ui/skinned_window.h"

class QVBoxLayout;

namespace tarvel::ui {

// A skinned tool window of the browser's (下载, 历史记录): a caption with minimise and close,
// closed by Esc as other browsers' tool windows are, gone when closed, and a body below the
// caption whose column holds the window's controls.
class ToolWindow : public SkinnedWindow {
    Q_OBJECT
public:
    ToolWindow(const QString& caption, QSize size, QWidget* owner);

    QWidget* body() const { return body_; }
    QVBoxLayout* column() const { return column_; }

private:
    QWidget* body_;
    QVBoxLayout* column_;
};

}  // namespace tarvel::ui
