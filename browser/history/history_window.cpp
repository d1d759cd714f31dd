#include "browser/history/history_window.h"

#include "browser/history/history_service.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/ui/theme.h"

namespace tarvel {
namespace {

constexpr int kRowId = Qt::UserRole;
constexpr int kAddress = Qt::UserRole + 1;  // the address itself, in the address column

QDateTime visitTime(const HistoryRow& row) {
    const auto t = parseTimeText(row.time);
    if (!t) {
        return {};
    }
    // tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 is January 2024.
    return QDateTime(QDate(t->tm_year + 1900, t->tm_mon + 1, t->tm_mday),
                     QTime(t->tm_hour, t->tm_min, t->tm_sec));
}

// today: asked once for a whole list (each asking reads the time zone again).
QString dayCaption(const QDate& day, const QDate& today) {
    if (!day.isValid()) {
        return QStringLiteral("时间不明");
    }
    if (day == today) {
        return QStringLiteral("今天");
    }
    if (day == today.addDays(-1)) {
        return QStringLiteral("昨天");
    }
    return day.toString(QStringLiteral("yyyy年M月d日"));
}

}  // namespace

HistoryWindow::HistoryWindow(HistoryService& history,
                             std::function<void(const QString&, bool)> open,
                             std::function<QString(const QString&)> shown, QWidget* owner)
    : ui::ToolWindow("历史记录", QSize(780, 540), owner),
      history_(history),
      open_(std::move(open)),
      shownAddress_(std::move(shown)) {
    QWidget* body = this->body();
    QVBoxLayout* column = this->column();
    search_ = new QLineEdit(body);
    search_->setPlaceholderText("搜索历史记录（网址、标题或拼音，如 xwzx）");
    search_->setClearButtonEnabled(true);
    column->addWidget(search_);
    list_ = new QTreeWidget(body);
    list_->setHeaderLabels({"标题", "网址", "时间"});
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setColumnWidth(0, 280);
    list_->setColumnWidth(1, 300);
    list_->setUniformRowHeights(true);
    list_->installEventFilter(this);
    column->addWidget(list_);
    auto* row = new QHBoxLayout;
    const auto button = [&](const QString& text) {
        auto* b = new QPushButton(text, body);
        row->addWidget(b);
        return b;
    };
    QPushButton* openHere = button("打开");
    QPushButton* openNew = button("在新标签页中打开");
    QPushButton* remove = button("删除所选");
    row->addStretch();
    range_ = new QComboBox(body);
    range_->addItems({"最近一小时", "最近一天", "最近一周", "全部"});
    row->addWidget(range_);
    QPushButton* clear = button("清除");
    column->addLayout(row);

    connect(search_, &QLineEdit::textChanged, this, [this] { run([](HistoryStore&) {}); });
    connect(openHere, &QPushButton::clicked, this, [this] { openSelected(false); });
    connect(openNew, &QPushButton::clicked, this, [this] { openSelected(true); });
    connect(remove, &QPushButton::clicked, this, &HistoryWindow::deleteSelected);
    connect(clear, &QPushButton::clicked, this, &HistoryWindow::clearChosenRange);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { openSelected(false); });
    if (owner != nullptr) {
        move(owner->window()->geometry().center() - rect().center());
    }
    run([](HistoryStore&) {});
}

// Counts the rows of the last result shown, also those past the 5,000 that the tree holds.
int HistoryWindow::listedRows() const {
    return static_cast<int>(shown_.size());
}

void HistoryWindow::run(std::function<void(HistoryStore&)> work) {
    // Two quick changes of the search make running_ 2; the first result lowers it to 1 and is
    // dropped, the second lowers it to 0 and is shown.
    ++running_;
    // The job runs on the service's thread, where widgets must not be touched, so the text is
    // taken here.
    const std::string typed = search_->text().trimmed().toStdString();
    history_.post<std::vector<HistoryRow>>(
        this,
        [typed, work = std::move(work)](HistoryStore& store) {
            // The change comes before the read, so that deleted rows are already gone from the
            // list.
            work(store);
            std::vector<HistoryRow> rows = store.rows(typed);
            // The newest visit first; ties in the order the rows were added, the last first.
            std::vector<std::pair<QDateTime, HistoryRow>> dated;
            dated.reserve(rows.size());
            for (HistoryRow& row : rows) {
                // std::move only casts here: the row is emptied when the pair is built, after
                // visitTime() has read it. Keeping the time beside the row saves parsing it at
                // each comparison.
                dated.emplace_back(visitTime(row), std::move(row));
            }
            std::stable_sort(dated.begin(), dated.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            rows.clear();
            for (auto& [time, row] : dated) {
                rows.push_back(std::move(row));
            }
            return rows;
        },
        [this](std::vector<HistoryRow> rows) {
            --running_;
            showRows(std::move(rows));
        });
}

void HistoryWindow::showRows(std::vector<HistoryRow> rows) {
    if (running_ > 0) {
        return;  // a later read comes
    }
    shown_ = std::move(rows);
    list_->clear();
    QTreeWidgetItem* day = nullptr;
    QString dayText;
    QDate dayDate;
    const QDate today = QDate::currentDate();
    list_->setUpdatesEnabled(false);
    // Long histories list their newest 5,000 pages; the search finds the others.
    const std::size_t shownRows = std::min<std::size_t>(shown_.size(), 5000);
    for (std::size_t i = 0; i < shownRows; ++i) {
        const HistoryRow& row = shown_[i];
        // The day and the time as written, with no time zone asked for each row.
        const auto t = parseTimeText(row.time);
        const QDate date = t ? QDate(t->tm_year + 1900, t->tm_mon + 1, t->tm_mday) : QDate();
        if (day == nullptr || date != dayDate) {
            dayDate = date;
            const QString caption = dayCaption(dayDate, today);
            if (day == nullptr || caption != dayText) {
                day = new QTreeWidgetItem(list_, {caption});
                day->setFirstColumnSpanned(true);
                day->setFlags(Qt::ItemIsEnabled);
                day->setExpanded(true);
                dayText = caption;
            }
        }
        const QString address = QString::fromStdString(row.url);
        const QString shown = shownAddress_ ? shownAddress_(address) : address;
        auto* item = new QTreeWidgetItem(
            day, {QString::fromStdString(row.title), shown,
                  t ? QString::asprintf("%02d:%02d", t->tm_hour, t->tm_min) : QString()});
        item->setData(0, kRowId, QVariant::fromValue<qlonglong>(row.id));
        item->setData(1, kAddress, address);
        item->setToolTip(1, shown);
    }
    list_->expandAll();
    list_->setUpdatesEnabled(true);
    emit listed();
}

// Sees the list's keys before the tree does. A handled key answers true and goes no further; other
// events are left to the base class.
bool HistoryWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            deleteSelected();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openSelected(false);
            return true;
        }
    }
    return ui::SkinnedWindow::eventFilter(watched, event);
}

void HistoryWindow::openSelected(bool inNewTab) {
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    bool first = true;
    for (const QTreeWidgetItem* item : selected) {
        if (item->data(0, kRowId).isValid() && open_) {
            open_(item->data(1, kAddress).toString(), inNewTab || !first);
            first = false;
        }
    }
}

void HistoryWindow::deleteSelected() {
    std::vector<std::int64_t> ids;
    for (const QTreeWidgetItem* item : list_->selectedItems()) {
        if (item->data(0, kRowId).isValid()) {
            ids.push_back(item->data(0, kRowId).toLongLong());
        }
    }
    if (!ids.empty()) {
        // The ids are copied into the job: the tree items may be cleared before it runs.
        run([ids](HistoryStore& store) { store.deleteRows(ids); });
    }
}

void HistoryWindow::clearChosenRange() {
    constexpr qint64 kSeconds[] = {3600, 86400, 7 * 86400, -1};
    // No choice (index -1) is clamped to 0, the shortest range. The third entry gives 604800
    // seconds; -1 stands for no limit and becomes nullopt.
    const qint64 within = kSeconds[std::clamp(range_->currentIndex(), 0, 3)];
    run([within](HistoryStore& store) {
        store.deleteVisitedSince(within < 0 ? std::nullopt
                                            : std::make_optional(std::time(nullptr) - within));
    });
}

}  // namespace tarvel
