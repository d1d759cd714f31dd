#pragma once

#include <QWidget>

class QCheckBox;
class QRadioButton;

namespace tarvel {

class SiteSettings;

// 设置 → 标签页: a double click on a tab closes it; the tab shown after the current one closes
// (left or right); the wheel over the tab strip picks tabs; closing the last tab opens the home
// page. Kept at once in the preferences, which the window reads as each is needed.
class TabSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit TabSettingsPage(SiteSettings& settings, QWidget* parent = nullptr);

    QCheckBox* doubleClickBox() const { return doubleClick_; }
    QRadioButton* leftChoice() const { return left_; }
    QRadioButton* rightChoice() const { return right_; }
    QCheckBox* wheelBox() const { return wheel_; }
    QCheckBox* lastTabBox() const { return lastTab_; }

private:
    SiteSettings& settings_;
    QCheckBox* doubleClick_;
    QRadioButton* left_;
    QRadioButton* right_;
    QCheckBox* wheel_;
    QCheckBox* lastTab_;
};

}  // namespace tarvel
