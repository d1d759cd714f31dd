/*
 * Shows the tab preferences as check boxes and a left/right pair, and writes each one back as soon
 * as it is toggled. There is no confirming step: every handler goes through the shared
 * SiteSettings reference, which must therefore outlive the page.
 */
#include "browser/settings/tab_settings_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include "browser/site_settings/preferences.h"

namespace tarvel {
namespace {

// A box kept in a preference as it is ticked.
QCheckBox* preferenceBox(const QString& text, SiteSettings& settings,
                         const Preference<bool>& preference, int top, QWidget* page) {
    auto* box = new QCheckBox(text, page);
    box->setGeometry(16, top, 460, 22);
    // Set before toggled is connected, so showing the stored value does not write it again.
    box->setChecked(Preferences(settings).get(preference));
    // The preference is copied because the handler runs long after this call has returned;
    // settings is held by reference.
    QObject::connect(box, &QCheckBox::toggled, page, [&settings, preference](bool on) {
        Preferences(settings).set(preference, on);
    });
    return box;
}

}  // namespace

TabSettingsPage::TabSettingsPage(SiteSettings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings) {
    doubleClick_ = preferenceBox("双击标签页时关闭标签页", settings_,
                                 preferences::kTabDoubleClickCloses, 6, this);
    auto* after = new QLabel("关闭当前标签页后显示：", this);
    after->setGeometry(16, 34, 150, 22);
    left_ = new QRadioButton("左侧标签页", this);
    left_->setGeometry(166, 34, 100, 22);
    right_ = new QRadioButton("右侧标签页", this);
    right_->setGeometry(276, 34, 100, 22);
    auto* group = new QButtonGroup(this);
    group->addButton(left_);
    group->addButton(right_);
    (Preferences(settings_).get(preferences::kTabAfterClose) == "right" ? right_ : left_)
        ->setChecked(true);
    // One handler serves both buttons: the group is exclusive, so choosing left unchecks right,
    // and toggled(false) stores "left". A stored value other than "right" shows as left.
    connect(right_, &QRadioButton::toggled, this, [this](bool on) {
        Preferences(settings_).set(preferences::kTabAfterClose, on ? "right" : "left");
    });
    auto* opener = new QLabel("（从网页打开的标签页随即关闭时，回到打开它的标签页）", this);
    opener->setGeometry(34, 56, 440, 20);
    opener->setStyleSheet("color: #666");
    wheel_ = preferenceBox("在标签栏上滚动鼠标滚轮时切换标签页", settings_,
                           preferences::kTabWheelSwitches, 82, this);
    lastTab_ = preferenceBox("关闭最后一个标签页时打开主页，不关闭窗口", settings_,
                             preferences::kLastTabOpensHome, 110, this);
}

}  // namespace tarvel
