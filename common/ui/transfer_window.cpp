/*
 * Runs a piece of work on a thread of its own while a small window shows how far it is. The thread
 * touches no widget: it leaves its progress, summary and end in members, which poll() reads on a
 * timer every 100 ms. A request to stop reaches the work only as false from its progress callback,
 * so the window stays open until the work returns.
 */
#include "common/ui/transfer_window.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "common/ui/theme.h"

namespace tarvel::ui {
namespace {

constexpr int kCaption = kCaptionHeight;

}  // namespace

TransferWindow::TransferWindow(const QString& caption, const QString& doing, Work work,
                               QWidget* owner)
    : SkinnedWindow(owner, SkinnedWindow::Close) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setCaptionHeight(kCaption);
    setCaptionText(caption);
    setWindowTitle(caption);
    setFont(uiFont(9));
    setFixedSize(380, kCaption + 150);
    label_ = new QLabel(doing, this);
    label_->setGeometry(16, kCaption + 10, 348, 70);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    bar_ = new QProgressBar(this);
    bar_->setGeometry(16, kCaption + 84, 348, 18);
    bar_->setRange(0, 0);  // busy until the total is known
    button_ = new QPushButton("取消", this);
    button_->setGeometry(284, kCaption + 112, 80, 26);
    connect(button_, &QPushButton::clicked, this, [this] {
        if (ended_) {
            close();
        } else {
            cancel();
            button_->setEnabled(false);
        }
    });
    setCloseRoutine([this] {
        cancel();
        if (!ended_) {
            return false;  // the window stays until the work has stopped
        }
        poll();  // its end is told even when it is closed at once
        return true;
    });
    connect(&timer_, &QTimer::timeout, this, &TransferWindow::poll);
    timer_.start(100);
    thread_ = std::thread([this, work = std::move(work)] {
        std::string text = work([this](std::size_t done, std::size_t total) {
            done_ = done;
            total_ = total;
            return !stop_;
        });
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            summary_ = std::move(text);
        }
        // Raised last, so that poll() finds the summary in place once it sees the end.
        ended_ = true;
    });
    if (owner != nullptr) {
        centreOver(owner);
    }
}

TransferWindow::~TransferWindow() {
    stop_ = true;
    if (thread_.joinable()) {
        // The thread uses this object's members, so destruction waits for it, as long as the work
        // takes to return.
        thread_.join();
    }
}

QString TransferWindow::summary() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return QString::fromStdString(summary_);
}

void TransferWindow::poll() {
    const std::size_t total = total_;
    // While the total is 0 the bar stays busy, and the division below is never by zero.
    if (total > 0) {
        // The bar counts in thousandths, whatever the total.
        bar_->setRange(0, 1000);
        // With 3 of 8 done the bar stands at 375.
        bar_->setValue(static_cast<int>(static_cast<double>(done_) * 1000.0 / total));
        bar_->setFormat(QStringLiteral("%1 / %2").arg(done_.load()).arg(total));
    }
    if (!ended_ || told_) {
        return;
    }
    // Both the timer and the close routine call poll(); this lets workEnded() go out only once.
    told_ = true;
    timer_.stop();
    bar_->setRange(0, 1);
    bar_->setValue(1);
    bar_->setTextVisible(false);
    label_->setText(summary());
    button_->setText("关闭");
    button_->setEnabled(true);
    button_->setFocus();
    emit workEnded();
}

}  // namespace tarvel::ui
