#pragma once

#include <QString>
#include <QTimer>
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "common/ui/skinned_window.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace tarvel::ui {

// An import or export while it runs (导入收藏夹, 导入密码…): what is done of how much, and 取消.
// The work runs on a thread of its own (with a database connection of its own), so the windows
// stay responsive; when it ends the window says how it went and offers 关闭. Closing it early
// asks the work to stop.
class TransferWindow : public SkinnedWindow {
    Q_OBJECT
public:
    // Progress: done of total (total 0 while not known); false asks the work to stop.
    using Progress = std::function<bool(std::size_t done, std::size_t total)>;
    // The work gives the text shown when it ends.
    using Work = std::function<std::string(const Progress& progress)>;

    TransferWindow(const QString& caption, const QString& doing, Work work, QWidget* owner);
    ~TransferWindow() override;

    bool ended() const { return ended_; }
    // What the work last told of its progress.
    std::size_t done() const { return done_; }
    std::size_t total() const { return total_; }
    QString summary() const;
    // 取消: the work stops at its next step.
    void cancel() { stop_ = true; }

signals:
    // The work ended and its summary is shown (told too when the window is closed first).
    void workEnded();

private:
    void poll();

    QLabel* label_;
    QProgressBar* bar_;
    QPushButton* button_;
    QTimer timer_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> ended_{false};
    std::atomic<std::size_t> done_{0};
    std::atomic<std::size_t> total_{0};
    mutable std::mutex mutex_;
    std::string summary_;
    bool told_ = false;
    std::thread thread_;
};

}  // namespace tarvel::ui
