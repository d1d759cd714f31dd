/*
 * Builds the form for changing one saved login; all its work is done in the constructor. 保存 ends
 * the window with finish(1) and 取消 with finish(0). Nothing is stored here: the new values stay in
 * the two boxes, to be read through usernameBox and passwordBox.
 */
#include "browser/passwords/login_edit_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/theme.h"

namespace tarvel {

LoginEditWindow::LoginEditWindow(const QString& site, const QString& username,
                                 const QString& password, QWidget* owner)
    : ui::SkinnedWindow(owner, ui::SkinnedWindow::Close) {
    setCaptionHeight(ui::kCaptionHeight);
    setCaptionText("编辑密码");
    setFont(ui::uiFont(9));
    setClosedByEscape();
    auto* siteLabel = new QLabel(site, this);
    // Keeps QLabel from taking markup in the site's text as rich text.
    siteLabel->setTextFormat(Qt::PlainText);
    username_ = new QLineEdit(username, this);
    password_ = new QLineEdit(password, this);
    auto* form = new QFormLayout;
    form->addRow("网站", siteLabel);
    form->addRow("用户名", username_);
    form->addRow("密码", password_);
    auto* save = new QPushButton("保存", this);
    auto* cancel = new QPushButton("取消", this);
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, [this] {
        // An empty password leaves the window open, so finish(1) means there is one.
        if (!password_->text().isEmpty()) {
            finish(1);
        }
    });
    connect(cancel, &QPushButton::clicked, this, [this] { finish(0); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    // The layout covers the whole window, so its top margin has to clear the caption too.
    layout->setContentsMargins(20, ui::kCaptionHeight + 14, 20, 14);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setFixedWidth(380);
    // Sized before it is centred, so that the place is worked out from the final height.
    adjustSize();
    centreOver(owner);
    password_->setFocus();
}

}  // namespace tarvel
