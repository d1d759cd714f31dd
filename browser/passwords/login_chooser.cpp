#include "browser/passwords/login_chooser.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/ui/theme.h"

namespace tarvel {
namespace {

constexpr int kRowHeight = 30;

}  // namespace

LoginChooser::LoginChooser(QWidget* pageArea) : QFrame(pageArea) {
    setObjectName("loginChooser");
    setStyleSheet(
        "#loginChooser { background: white; border: 1px solid #c8c8cc; }"
        "QListWidget { border: none; outline: none; }"
        "QListWidget::item { padding-left: 8px; }"
        "QListWidget::item:hover, QListWidget::item:selected { background: #e8f0fe; color: black; "
        "}");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    list_ = new QListWidget(this);
    list_->setFont(ui::uiFont(10));
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(list_);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = list_->row(item);
        hide();
        emit chosen(row);
    });
    hide();
}

void LoginChooser::showFor(const QStringList& usernames, const QRect& field) {
    list_->clear();
    for (const QString& name : usernames) {
        auto* item = new QListWidgetItem(name.isEmpty() ? QStringLiteral("（无用户名）") : name);
        item->setSizeHint(QSize(0, kRowHeight));
        item->setToolTip(QStringLiteral("使用为此网站保存的密码"));
        list_->addItem(item);
    }
    const QWidget* area = parentWidget();
    const int rows = std::min<int>(static_cast<int>(usernames.size()), 6);
    const int width = std::max(field.width(), 200);
    const int height = rows * kRowHeight + 2;
    int x = std::clamp(field.x(), 0, std::max(0, area->width() - width));
    int y = field.bottom() + 2;
    if (y + height > area->height() && field.top() - height - 2 >= 0) {
        y = field.top() - height - 2;  // above the field when it is low in the page
    }
    setGeometry(x, y, width, height);
    list_->setCurrentRow(-1);
    show();
    raise();
}

void LoginChooser::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        list_->currentRow() >= 0) {
        const int row = list_->currentRow();
        hide();
        emit chosen(row);
        return;
    }
    QFrame::keyPressEvent(event);
}

}  // namespace tarvel
