/*
 * Lays out the dialog that asks which browsing data to clear and turns its widgets into a
 * ClearedData. Nothing is cleared here: the dialog ends with finish(1) on confirming or finish(0)
 * on cancelling, and choice() reads the widgets at the moment it is called. The time range travels
 * as an index into a table, whose order must match the list the user sees.
 */
#include "browser/settings/clear_data_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "common/ui/theme.h"

namespace tarvel {
namespace {

constexpr int kCaption = ui::kCaptionHeight;
// Seconds for each entry of range_, in the same order: index 2, 最近一周, gives 7 * 86400 = 604800,
// and the last, 全部, gives -1.
constexpr long long kRanges[] = {3600, 86400, 7 * 86400, 28 * 86400, -1};

}  // namespace

ClearDataWindow::ClearDataWindow(QWidget* owner)
    : ui::SkinnedWindow(owner, ui::SkinnedWindow::Close) {
    setCaptionHeight(kCaption);
    setCaptionText("清除浏览数据");
    setFont(ui::uiFont(9));
    setFixedSize(420, 328);
    auto* label = new QLabel("时间范围", this);
    label->setGeometry(24, kCaption + 16, 70, 24);
    range_ = new QComboBox(this);
    range_->addItems({"最近一小时", "最近一天", "最近一周", "最近四周", "全部"});
    range_->setGeometry(100, kCaption + 14, 160, 26);
    const auto box = [this](const QString& text, int y, bool on) {
        auto* b = new QCheckBox(text, this);
        b->setGeometry(24, kCaption + y, 380, 22);
        b->setChecked(on);
        return b;
    };
    // A default-constructed ClearedData sets the first ticks, so the defaults in the header decide
    // what is offered ticked.
    const ClearedData defaults;
    history_ = box("浏览记录", 56, defaults.history);
    cookies_ = box("Cookie 及其他网站数据（不论时间）", 84, defaults.cookies);
    cache_ = box("缓存的图片和文件（不论时间）", 112, defaults.cache);
    siteSettings_ = box("网站设置（缩放等）", 140, defaults.siteSettings);
    downloads_ = box("下载记录（不论时间；下载的文件保留）", 168, defaults.downloads);
    passwords_ = box("密码（不论时间）", 196, defaults.passwords);
    auto* note = new QLabel("收藏夹和已保存的下载文件不会被清除。", this);
    note->setGeometry(24, kCaption + 224, 380, 20);
    note->setStyleSheet(QStringLiteral("color: #666;"));
    auto* cancel = new QPushButton("取消", this);
    cancel->setGeometry(220, kCaption + 254, 80, 28);
    auto* confirm = new QPushButton("清除数据", this);
    confirm->setGeometry(312, kCaption + 254, 90, 28);
    confirm->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, [this] { finish(0); });
    connect(confirm, &QPushButton::clicked, this, [this] { finish(1); });
    if (owner != nullptr) {
        centreOver(owner);
    }
}

void ClearDataWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        finish(0);  // Esc cancels, as in every dialog
        return;
    }
    ui::SkinnedWindow::keyPressEvent(event);
}

ClearedData ClearDataWindow::choice() const {
    ClearedData data;
    // currentIndex() is -1 when nothing is selected; the clamp turns that into 0, the shortest
    // range, and keeps the index within the five entries of kRanges.
    data.within = kRanges[std::clamp(range_->currentIndex(), 0, 4)];
    data.history = history_->isChecked();
    data.cookies = cookies_->isChecked();
    data.cache = cache_->isChecked();
    data.siteSettings = siteSettings_->isChecked();
    data.downloads = downloads_->isChecked();
    data.passwords = passwords_->isChecked();
    return data;
}

}  // namespace tarvel
