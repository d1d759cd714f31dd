#pragma once

#include "common/ui/tool_window.h"

class QPushButton;
class QTreeWidget;

namespace tarvel {

class DownloadsList;

// 下载 (Ctrl+J): every download with its name, size, progress, speed, time left and state; the
// selected one can be paused or resumed, cancelled, retried, opened, shown in its folder or
// removed from the list.
class DownloadsWindow : public ui::ToolWindow {
    Q_OBJECT
public:
    DownloadsWindow(DownloadsList& list, QWidget* owner);

    QTreeWidget* table() const { return table_; }
    // The selected entry's row, 0 for none.
    std::int64_t selectedRow() const;
    void selectRow(std::int64_t row);

    void pauseOrResume();
    void cancel();
    void retry();
    void openFile();
    void openFolder();
    void remove();

private:
    void refresh();

    DownloadsList& list_;
    QTreeWidget* table_;
    QPushButton* pause_;
};

}  // namespace tarvel
