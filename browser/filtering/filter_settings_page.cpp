/*
 * Shows the filter's lists in a table and passes the user's changes on to ContentFilter, which
 * holds the real state. Changes to the subscriptions go to filter_.subscriptions() first, then
 * filter_ is told to reload or update; fill redraws the table from scratch, also whenever
 * listsChanged arrives. A row's address ties it to its subscription, and filling_ keeps the redraw
 * from being taken for clicks. The user's own rules are edited in a modal window.
 */
#include "browser/filtering/filter_settings_page.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <optional>

#include "browser/filtering/content_filter.h"
#include "common/ui/skinned_message_box.h"
#include "common/ui/skinned_window.h"
#include "common/ui/text_prompt.h"
#include "common/ui/theme.h"

namespace tarvel {
namespace {

// Where column 0 of a row keeps its subscription's address; rows of the default lists have none,
// which is how the handlers tell them apart.
constexpr int kAddressRole = Qt::UserRole;

// A list in force; one that holds more than a list may, with the rules left out.
QString inUse(std::size_t overLimit) {
    return overLimit == 0 ? QStringLiteral("使用中")
                          : QStringLiteral("使用中（超出一个列表的上限：%1 条规则未用）")
                                .arg(QString::number(overLimit));
}

QString whenText(std::int64_t seconds) {
    return seconds > 0 ? QDateTime::fromSecsSinceEpoch(seconds).toString("yyyy-MM-dd HH:mm")
                       : QStringLiteral("从未");
}

// 我的规则: a modal editor of the user's rules, one per line.
class MyRulesWindow : public ui::SkinnedWindow {
public:
    MyRulesWindow(const QString& rules, QWidget* owner)
        : ui::SkinnedWindow(owner, ui::SkinnedWindow::Close) {
        setClosedByEscape();
        setCaptionHeight(ui::kCaptionHeight);
        setCaptionText("我的规则");
        setFont(ui::uiFont(9));
        setFixedSize(520, 360);
        auto* note = new QLabel(
            "每行一条规则，写法与过滤列表相同，例如 ||ads.example.com^ 或 example.com##.ad", this);
        note->setGeometry(12, ui::kCaptionHeight + 6, 496, 20);
        edit_ = new QPlainTextEdit(this);
        edit_->setObjectName(QStringLiteral("myRules"));
        edit_->setGeometry(12, ui::kCaptionHeight + 30, 496, 250);
        edit_->setPlainText(rules);
        auto* save = new QPushButton("保存", this);
        save->setGeometry(348, ui::kCaptionHeight + 290, 76, 28);
        auto* cancel = new QPushButton("取消", this);
        cancel->setGeometry(432, ui::kCaptionHeight + 290, 76, 28);
        // The results 1 and 0 are what editMyRules reads: only 1 hands the text on.
        connect(save, &QPushButton::clicked, this, [this] { finish(1); });
        connect(cancel, &QPushButton::clicked, this, [this] { finish(0); });
        if (owner != nullptr) {
            // Uses the owner's top-level window, because the geometry of a nested widget is
            // relative to its parent. For a window at (100, 100) of 800 by 600 the centres are
            // (499, 399) and (259, 179), so the editor goes to (240, 220).
            move(owner->window()->geometry().center() - rect().center());
        }
    }
    QString rules() const { return edit_->toPlainText(); }

private:
    QPlainTextEdit* edit_;
};

}  // namespace

FilterSettingsPage::FilterSettingsPage(ContentFilter& filter, QWidget* parent)
    : QWidget(parent), filter_(filter) {
    enabled_ = new QCheckBox("拦截广告和跟踪器", this);
    enabled_->setGeometry(12, 6, 300, 22);
    // Set before toggled is connected, so showing the current state does not call setEnabled.
    enabled_->setChecked(filter_.isEnabled());
    lists_ = new QTreeWidget(this);
    lists_->setGeometry(12, 32, 404, 166);
    lists_->setRootIsDecorated(false);
    lists_->setHeaderLabels({"过滤列表", "规则", "更新时间", "状态"});
    lists_->setColumnWidth(0, 150);
    lists_->setColumnWidth(1, 52);
    lists_->setColumnWidth(2, 104);
    update_ = new QPushButton("立即更新", this);
    update_->setGeometry(424, 32, 80, 28);
    auto* add = new QPushButton("添加…", this);
    add->setGeometry(424, 66, 80, 28);
    auto* remove = new QPushButton("删除", this);
    remove->setGeometry(424, 100, 80, 28);
    auto* mine = new QPushButton("我的规则…", this);
    mine->setGeometry(424, 170, 80, 28);

    connect(enabled_, &QCheckBox::toggled, this, [this](bool on) { filter_.setEnabled(on); });
    connect(update_, &QPushButton::clicked, this, [this] { filter_.updateLists(true); });
    // A lambda, because clicked carries a bool that addList cannot take, and a member pointer
    // would lose the default argument.
    connect(add, &QPushButton::clicked, this, [this] { addList(); });
    connect(remove, &QPushButton::clicked, this, &FilterSettingsPage::removeSelectedList);
    connect(mine, &QPushButton::clicked, this, &FilterSettingsPage::editMyRules);
    connect(&filter_, &ContentFilter::listsChanged, this, &FilterSettingsPage::fill);
    connect(lists_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        const QString address = item->data(0, kAddressRole).toString();
        // itemChanged also fires for changes made by code, such as the texts and boxes fill sets.
        // Without the filling_ test a redraw would write settings back and reload the filter. Only
        // column 0 has a box.
        if (filling_ || column != 0 || address.isEmpty()) {
            return;
        }
        filter_.subscriptions().setEnabled(address.toStdString(),
                                           item->checkState(0) == Qt::Checked);
        filter_.reload();
        if (item->checkState(0) == Qt::Checked) {
            filter_.updateLists(false);  // a list turned on for the first time comes now
        }
    });
    fill();
}

// Rebuilds the rows, keeping the selection by address, since clear deletes the items; the address
// is therefore read first. A selected list that has since been removed leaves no row to select
// again.
void FilterSettingsPage::fill() {
    filling_ = true;
    const QString selected = lists_->currentItem() != nullptr
                                 ? lists_->currentItem()->data(0, kAddressRole).toString()
                                 : QString();
    lists_->clear();
    for (const auto& [name, rules] : filter_.defaultListRules()) {
        auto* item = new QTreeWidgetItem(lists_);
        // "easylist.txt" and "easylist" both give the EasyList label; any other name gives the
        // EasyPrivacy one. No check state is set, so these rows have no box.
        item->setText(0, QString::fromStdString(name).replace(".txt", "") == "easylist"
                             ? QStringLiteral("EasyList（Debian）")
                             : QStringLiteral("EasyPrivacy（Debian）"));
        item->setText(1, QString::number(rules));
        item->setText(2, "随系统更新");
        item->setText(3, rules > 0
                             ? inUse(filter_.rulesOverLimit(name))
                             : QStringLiteral("未找到（请安装 webext-ublock-origin-chromium）"));
    }
    for (const FilterSubscription& list : filter_.subscriptions().all()) {
        auto* item = new QTreeWidgetItem(lists_);
        const QString address = QString::fromStdString(list.address);
        item->setData(0, kAddressRole, address);
        item->setText(0, list.title.empty() ? address : QString::fromStdString(list.title));
        item->setToolTip(0, address);
        item->setCheckState(0, list.enabled ? Qt::Checked : Qt::Unchecked);
        item->setText(1, list.rules > 0 ? QString::number(list.rules) : QString());
        item->setText(2, whenText(list.updated));
        // The first case that holds wins: off, updating, failed, in use. isUpdating is asked of
        // the whole filter, so during an update each enabled list shows it, even one that failed
        // before. After a failure, the note that the last copy still serves appears only if
        // updated is above 0.
        QString state = !list.enabled           ? QStringLiteral("未启用")
                        : filter_.isUpdating()  ? QStringLiteral("更新中…")
                        : !list.failure.empty() ? QString::fromStdString(list.failure) +
                                                      (list.updated > 0 ? "，仍用上次的列表" : "")
                                                : inUse(filter_.rulesOverLimit(list.address));
        item->setText(3, state);
        // The first three columns take 306 of the table's 404 pixels, so a long state may be cut
        // off in its cell.
        item->setToolTip(3, state);
        if (address == selected) {
            lists_->setCurrentItem(item);
        }
    }
    update_->setEnabled(!filter_.isUpdating());
    filling_ = false;
}

void FilterSettingsPage::addList(const QString& given) {
    const QString address =
        given.isEmpty() ? ui::TextPrompt::ask("过滤列表的网址（http:// 或 https://）：", {}, this)
                        : given;
    if (address.trimmed().isEmpty()) {
        return;
    }
    // Added enabled and without a title, so its row shows the address until a title is recorded.
    if (!filter_.subscriptions().add(address.trimmed().toStdString(), {}, true)) {
        ui::SkinnedMessageBox::ask("广告过滤",
                                   "无法添加：网址须以 http:// 或 https:// 开头，且不在列表中。",
                                   {"确定"}, this);
        return;
    }
    fill();
    filter_.updateLists(false);
}

void FilterSettingsPage::removeSelectedList() {
    QTreeWidgetItem* item = lists_->currentItem();
    // A copy of the address, not the item, is used from here on, since fill deletes the items.
    const QString address = item != nullptr ? item->data(0, kAddressRole).toString() : QString();
    if (address.isEmpty()) {
        return;  // the default lists stay
    }
    filter_.subscriptions().remove(address.toStdString());
    filter_.reload();
    fill();
}

void FilterSettingsPage::editMyRules() {
    auto* editor = new MyRulesWindow(filter_.myRules(), this);
    const auto rules = ui::runModal(editor, [](MyRulesWindow* window, int result) {
        // An empty optional means the editor was not saved, while saving an emptied editor still
        // gives a value, so setMyRules then receives the empty text.
        return window != nullptr && result == 1 ? std::optional<QString>(window->rules())
                                                : std::nullopt;
    });
    if (rules) {
        filter_.setMyRules(*rules);
    }
}

}  // namespace tarvel
