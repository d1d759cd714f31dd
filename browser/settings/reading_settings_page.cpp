/*
 * Builds the reading tab, where toggling a widget writes its setting at once. Each widget takes
 * its stored state first and is connected afterwards, so loading the page writes nothing back. Two
 * lists show the sites that have a value of their own, and deleting there removes the setting and
 * the row together. The settings are held by reference and must outlive the page.
 */
#include "browser/settings/reading_settings_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "browser/site_settings/preferences.h"
#include "browser/site_settings/site_settings.h"

namespace tarvel {
namespace {

// code is the value kept in the preferences and looked up by formsChoice(); caption is only what
// the button shows.
struct Forms {
    const char* code;
    const char* caption;
};
constexpr Forms kForms[] = {{"t", "标准"}, {"twp", "台湾"}, {"hk", "香港"}};

// Removes the chosen sites' value of that name from the settings and the list.
void removeChosen(QListWidget* list, SiteSettings& settings, std::string_view name) {
    // selectedItems() returns a list of its own, so deleting items does not disturb the loop;
    // deleting an item also takes its row out of the widget. The site is read from UserRole
    // because a row's text may hold more than the site.
    for (QListWidgetItem* item : list->selectedItems()) {
        settings.remove(item->data(Qt::UserRole).toString().toStdString(), name);
        delete item;
    }
}

}  // namespace

ReadingSettingsPage::ReadingSettingsPage(SiteSettings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings) {
    const Preferences preferences(settings_);
    offer_ = new QCheckBox("繁体中文网页提示转换为简体", this);
    offer_->setGeometry(16, 6, 240, 22);
    offer_->setChecked(preferences.get(preferences::kOfferSimplified));
    connect(offer_, &QCheckBox::toggled, this,
            [this](bool on) { Preferences(settings_).set(preferences::kOfferSimplified, on); });
    auto* formsLabel = new QLabel("简体转繁体：", this);
    formsLabel->setGeometry(16, 32, 80, 22);
    auto* group = new QButtonGroup(this);
    const std::string chosen = preferences.get(preferences::kTraditionalForms);
    int left = 96;
    for (const Forms& forms : kForms) {
        auto* choice = new QRadioButton(forms.caption, this);
        choice->setGeometry(left, 32, 54, 22);
        left += 54;
        // A stored code that matches none of kForms leaves all three buttons unchecked.
        choice->setChecked(chosen == forms.code);
        group->addButton(choice);
        const std::string code = forms.code;
        // A new choice toggles two buttons, the old one off and the new one on; only the one going
        // on writes its code.
        connect(choice, &QRadioButton::toggled, this, [this, code](bool on) {
            if (on) {
                Preferences(settings_).set(preferences::kTraditionalForms, code);
            }
        });
        forms_.emplace_back(forms.code, choice);
    }
    auto* alwaysLabel = new QLabel("总是转换为简体的网站：", this);
    alwaysLabel->setGeometry(16, 58, 240, 20);
    always_ = new QListWidget(this);
    always_->setGeometry(16, 80, 230, 90);
    always_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    removeAlways_ = new QPushButton("删除", this);
    removeAlways_->setGeometry(16, 174, 64, 24);
    connect(removeAlways_, &QPushButton::clicked, this,
            [this] { removeChosen(always_, settings_, site_values::kChinese); });

    nightAll_ = new QCheckBox("所有网站使用夜间模式", this);
    nightAll_->setGeometry(268, 6, 230, 22);
    nightAll_->setChecked(preferences.get(preferences::kNightModeAll));
    connect(nightAll_, &QCheckBox::toggled, this,
            [this](bool on) { Preferences(settings_).set(preferences::kNightModeAll, on); });
    auto* nightLabel = new QLabel("各网站的夜间模式：", this);
    nightLabel->setGeometry(268, 58, 230, 20);
    night_ = new QListWidget(this);
    night_->setGeometry(268, 80, 230, 90);
    night_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    removeNight_ = new QPushButton("删除", this);
    removeNight_->setGeometry(268, 174, 64, 24);
    connect(removeNight_, &QPushButton::clicked, this,
            [this] { removeChosen(night_, settings_, site_values::kNight); });
    fillLists();
}

// Gives null for a code that is not in kForms: "hk" finds the third button, "cn" finds none.
QRadioButton* ReadingSettingsPage::formsChoice(const QString& forms) const {
    for (const auto& [code, choice] : forms_) {
        if (code == forms) {
            return choice;
        }
    }
    return nullptr;
}

// Only adds rows and clears nothing, so the constructor calls it once, after both lists exist; a
// second call would show each site twice.
void ReadingSettingsPage::fillLists() {
    for (const auto& [site, value] : settings_.sitesWith(site_values::kChinese)) {
        auto* item = new QListWidgetItem(QString::fromStdString(site), always_);
        item->setData(Qt::UserRole, QString::fromStdString(site));
    }
    for (const auto& [site, value] : settings_.sitesWith(site_values::kNight)) {
        // Any value but "on" reads as 关闭. The suffix makes the text unfit as a key, so the bare
        // site goes into UserRole for removeChosen().
        auto* item = new QListWidgetItem(
            QString::fromStdString(site) + (value == "on" ? "　开启" : "　关闭"), night_);
        item->setData(Qt::UserRole, QString::fromStdString(site));
    }
}

}  // namespace tarvel
