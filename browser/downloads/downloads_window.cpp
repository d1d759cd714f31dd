/*
 * Shows the downloads in a table with a row of buttons that act on the selected one. Each table
 * item carries its entry's row id, which the actions look up in the list or hand to it. The list's
 * changed signal and a new selection both run refresh, which builds every item again from the
 * entries and puts the selection back by that id.
 */
#include "browser/downloads/downloads_window.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "browser/downloads/downloads_list.h"
#include "browser/engine/engine.h"
#include "common/ui/theme.h"

namespace tarvel {
namespace {

// The role under which column 0 holds an entry's row id; positions in the table shift as entries
// come and go.
constexpr int kRow = Qt::UserRole;

QString stateText(const DownloadEntry& entry) {
    switch (entry.state) {
        case DownloadState::Running:
            return QStringLiteral("正在下载");
        case DownloadState::Paused:
            return QStringLiteral("已暂停");
        case DownloadState::Done:
            // The disk is asked on each refresh, so a finished file that is gone shows as deleted
            // the next time the table is built.
            return QFileInfo::exists(entry.path) ? QStringLiteral("已完成")
                                                 : QStringLiteral("文件已删除");
        case DownloadState::Cancelled:
            return QStringLiteral("已取消");
        default:
            return QStringLiteral("中断：") + entry.reason;
    }
}

}  // namespace

DownloadsWindow::DownloadsWindow(DownloadsList& list, QWidget* owner)
    : ui::ToolWindow("下载", QSize(760, 420), owner), list_(list) {
    QWidget* body = this->body();
    QVBoxLayout* column = this->column();
    table_ = new QTreeWidget(body);
    table_->setRootIsDecorated(false);
    table_->setHeaderLabels({"名称", "大小", "进度", "速度", "剩余时间", "状态"});
    // Each column holds its widest value whole: a speed reads "999.99 KiB/秒".
    const QFontMetrics metrics(table_->font());
    const auto fits = [&metrics](const QString& widest) {
        return metrics.horizontalAdvance(widest) + 24;
    };
    table_->setColumnWidth(0, 210);
    table_->setColumnWidth(1, fits("999.99 KiB"));
    table_->setColumnWidth(2, fits("100%"));
    table_->setColumnWidth(3, fits("999.99 KiB/秒"));
    table_->setColumnWidth(4, fits("99999 秒"));
    column->addWidget(table_);
    auto* row = new QHBoxLayout;
    const auto button = [&](const QString& text) {
        auto* b = new QPushButton(text, body);
        row->addWidget(b);
        return b;
    };
    pause_ = button("暂停");
    QPushButton* cancel = button("取消");
    QPushButton* retry = button("重试");
    QPushButton* open = button("打开文件");
    QPushButton* folder = button("打开所在文件夹");
    row->addStretch();
    QPushButton* remove = button("从列表中移除");
    column->addLayout(row);
    connect(pause_, &QPushButton::clicked, this, &DownloadsWindow::pauseOrResume);
    connect(cancel, &QPushButton::clicked, this, &DownloadsWindow::cancel);
    connect(retry, &QPushButton::clicked, this, &DownloadsWindow::retry);
    connect(open, &QPushButton::clicked, this, &DownloadsWindow::openFile);
    connect(folder, &QPushButton::clicked, this, &DownloadsWindow::openFolder);
    connect(remove, &QPushButton::clicked, this, &DownloadsWindow::remove);
    // The signal's item and column are dropped; openFile goes by the current item.
    connect(table_, &QTreeWidget::itemDoubleClicked, this, &DownloadsWindow::openFile);
    connect(&list_, &DownloadsList::changed, this, &DownloadsWindow::refresh);
    connect(table_, &QTreeWidget::itemSelectionChanged, this, &DownloadsWindow::refresh);
    if (owner != nullptr) {
        centreOver(owner);
    }
    // The first fill comes last, as refresh uses both table_ and pause_.
    refresh();
}

std::int64_t DownloadsWindow::selectedRow() const {
    const QTreeWidgetItem* item = table_->currentItem();
    return item != nullptr ? item->data(0, kRow).toLongLong() : 0;
}

// A row that no item carries leaves the selection as it was.
void DownloadsWindow::selectRow(std::int64_t row) {
    for (int i = 0; i < table_->topLevelItemCount(); ++i) {
        if (table_->topLevelItem(i)->data(0, kRow).toLongLong() == row) {
            table_->setCurrentItem(table_->topLevelItem(i));
        }
    }
}

void DownloadsWindow::refresh() {
    // Read before clear(), which deletes the items.
    const std::int64_t selected = selectedRow();
    const QLocale locale(QLocale::Chinese, QLocale::China);
    // Clearing the table and choosing an item again can send itemSelectionChanged, which is
    // connected to this very method; blocking the table's signals keeps refresh from calling
    // itself.
    const QSignalBlocker quiet(table_);
    table_->clear();
    for (const DownloadEntry& entry : list_.entries()) {
        const bool running = entry.state == DownloadState::Running;
        // Only a running entry is asked for its rate; 0 and -1 leave both cells blank.
        const double speed = running ? list_.speed(entry.row) : 0;
        const qint64 left = running ? list_.secondsLeft(entry.row) : -1;
        // With a known total the progress is a whole percentage, rounded down: 1999 of 2000 bytes
        // give 99%. Without one (-1 or 0) the size stays blank and the bytes received stand in for
        // the percentage.
        auto* item = new QTreeWidgetItem(
            table_,
            {QFileInfo(entry.path).fileName(),
             entry.total > 0 ? locale.formattedDataSize(entry.total) : QString(),
             entry.total > 0 ? QString::number(entry.received * 100 / entry.total) + '%'
                             : locale.formattedDataSize(entry.received),
             speed > 0 ? locale.formattedDataSize(static_cast<qint64>(speed)) + "/秒" : QString(),
             left >= 0 ? QStringLiteral("%1 秒").arg(left) : QString(), stateText(entry)});
        item->setData(0, kRow, QVariant::fromValue<qlonglong>(entry.row));
        item->setToolTip(0, entry.path);
        if (entry.row == selected) {
            table_->setCurrentItem(item);
        }
    }
    // The selected entry may have left the list, or none was selected; the button then reads 暂停.
    const auto it = std::find_if(list_.entries().begin(), list_.entries().end(),
                                 [selected](const auto& e) { return e.row == selected; });
    pause_->setText(it != list_.entries().end() && it->state == DownloadState::Paused ? "继续"
                                                                                      : "暂停");
}

void DownloadsWindow::pauseOrResume() {
    const std::int64_t row = selectedRow();
    for (const DownloadEntry& entry : list_.entries()) {
        if (entry.row == row) {
            // The same test sets the button's text in refresh, so a click does what it reads;
            // every state but Paused goes to pause.
            entry.state == DownloadState::Paused ? list_.resume(row) : list_.pause(row);
        }
    }
}

void DownloadsWindow::cancel() {
    list_.cancel(selectedRow());
}

void DownloadsWindow::retry() {
    list_.retry(selectedRow());
}

void DownloadsWindow::openFile() {
    for (const DownloadEntry& entry : list_.entries()) {
        // Only a finished download opens: until then its bytes are in the partial file beside the
        // path.
        if (entry.row == selectedRow() && entry.state == DownloadState::Done) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(entry.path));
        }
    }
}

void DownloadsWindow::openFolder() {
    for (const DownloadEntry& entry : list_.entries()) {
        // The state does not matter here, as only the folder is opened: /a/b.zip gives /a.
        if (entry.row == selectedRow()) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(entry.path).absolutePath()));
        }
    }
}

void DownloadsWindow::remove() {
    list_.remove(selectedRow());
}

}  // namespace tarvel
