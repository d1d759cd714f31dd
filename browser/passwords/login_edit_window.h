#pragma once

#include "common/ui/skinned_window.h"

class QLineEdit;

namespace tarvel {

// 编辑密码: a saved login's user name and password, changed and kept with 保存.
class LoginEditWindow : public ui::SkinnedWindow {
    Q_OBJECT
public:
    LoginEditWindow(const QString& site, const QString& username, const QString& password,
                    QWidget* owner = nullptr);

    QLineEdit* usernameBox() const { return username_; }
    QLineEdit* passwordBox() const { return password_; }

private:
    QLineEdit* username_;
    QLineEdit* password_;
};

}  // namespace tarvel
