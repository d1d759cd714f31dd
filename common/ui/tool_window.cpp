#include "common/ui/tool_window.h"

#include <QVBoxLayout>

#include "common/ui/theme.h"

namespace tarvel::ui {

ToolWindow::ToolWindow(const QString& caption, QSize size, QWidget* owner)
    : SkinnedWindow(owner, SkinnedWindow::Minimise | SkinnedWindow::Close),
      body_(new QWidget(this)),
      column_(new QVBoxLayout(body_)) {
    setClosedByEscape();
    setAttribute(Qt::WA_DeleteOnClose);
    setCaptionHeight(kCaptionHeight);
    setCaptionText(caption);
    setFont(uiFont(9));
    resize(size);
    body_->setGeometry(8, kCaptionHeight + 6, width() - 16, height() - kCaptionHeight - 14);
    column_->setContentsMargins(0, 0, 0, 0);
}

}  // namespace tarvel::ui
