#pragma once

#include <QWidget>

class QCheckBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace tarvel {

class SiteSettings;

// 设置 → 阅读: 繁简转换 (whether a Traditional page is offered Simplified, the Traditional forms
// 简体转繁体 writes, the sites always converted) and 夜间模式 (for every site, and each site's own
// choice). Kept at once; the window has its pages follow when 设置 closes.
class ReadingSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit ReadingSettingsPage(SiteSettings& settings, QWidget* parent = nullptr);

    QCheckBox* offerBox() const { return offer_; }
    QRadioButton* formsChoice(const QString& forms) const;
    QListWidget* alwaysList() const { return always_; }
    QPushButton* removeAlwaysButton() const { return removeAlways_; }
    QCheckBox* nightAllBox() const { return nightAll_; }
    QListWidget* nightList() const { return night_; }
    QPushButton* removeNightButton() const { return removeNight_; }

private:
    void fillLists();

    SiteSettings& settings_;
    QCheckBox* offer_;
    std::vector<std::pair<QString, QRadioButton*>> forms_;
    QListWidget* always_;
    QPushButton* removeAlways_;
    QCheckBox* nightAll_;
    QListWidget* night_;
    QPushButton* removeNight_;
};

}  // namespace tarvel
