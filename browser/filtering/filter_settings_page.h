#pragma once

#include <QWidget>

class QCheckBox;
class QPushButton;
class QTreeWidget;

namespace tarvel {

class ContentFilter;

// 设置 → 广告过滤: the filter on or off; each list with its rules, last update and state (the
// default lists, then the subscribed ones, each turned on or off by its box); 立即更新,
// 添加… and 删除 of a list by its address; 我的规则….
class FilterSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit FilterSettingsPage(ContentFilter& filter, QWidget* parent = nullptr);

    QCheckBox* enabledBox() const { return enabled_; }
    QTreeWidget* lists() const { return lists_; }
    QPushButton* updateButton() const { return update_; }
    // 添加…: asks for the address (given: without asking).
    void addList(const QString& address = {});
    void removeSelectedList();
    // 我的规则…: the user's rules in an editor of their own (modal).
    void editMyRules();

private:
    void fill();

    ContentFilter& filter_;
    QCheckBox* enabled_;
    QTreeWidget* lists_;
    QPushButton* update_;
    bool filling_ = false;
};

}  // namespace tarvel
