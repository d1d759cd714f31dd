#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/history/history_store.h"
#include "common/ui/tool_window.h"

class QComboBox;
class QLineEdit;
class QTreeWidget;

namespace tarvel {

class HistoryService;

// 历史记录 (Ctrl+H): visited pages grouped by day, the newest first; a search that matches as
// the address box does (pinyin included); open in this tab or a new one; delete the selected
// pages, or clear the last hour, day, week or everything. The history is read and changed by the
// history service, on its own thread and connection: the window never waits for it.
class HistoryWindow : public ui::ToolWindow {
    Q_OBJECT
public:
    // open(address, inNewTab); shown(address): what the list shows of an address (the
    // browser's display of addresses, which this layer does not hold).
    HistoryWindow(HistoryService& history, std::function<void(const QString&, bool)> open,
                  std::function<QString(const QString&)> shown, QWidget* owner);

    QLineEdit* searchBox() const { return search_; }
    QTreeWidget* list() const { return list_; }
    QComboBox* clearRange() const { return range_; }
    // The rows listed (once a read has come back), for tests.
    int listedRows() const;
    // True while a read or a deletion runs.
    bool busy() const { return running_ > 0; }

    void openSelected(bool inNewTab);
    void deleteSelected();
    // 清除: the rows visited within the chosen range (the last hour, day, week; or all).
    void clearChosenRange();

signals:
    void listed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs work on the history service, then shows the rows read after it.
    void run(std::function<void(HistoryStore&)> work);
    void showRows(std::vector<HistoryRow> rows);

    HistoryService& history_;
    std::function<void(const QString&, bool)> open_;
    std::function<QString(const QString&)> shownAddress_;
    QLineEdit* search_;
    QTreeWidget* list_;
    QComboBox* range_;
    std::vector<HistoryRow> shown_;
    int running_ = 0;
};

}  // namespace tarvel
