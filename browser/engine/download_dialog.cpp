#include "browser/engine/download_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>

#include "common/ui/theme.h"

namespace tarvel {

QString DownloadDialog::safeFileName(const QString& suggested) {
    QString name = suggested;
    name.replace('\\', '/');
    name = name.section('/', -1).trimmed();
    name.remove(QChar('\0'));
    while (name.startsWith('.')) {
        name.remove(0, 1);
    }
    return name.isEmpty() ? QStringLiteral("download") : name;
}

bool DownloadDialog::handle(QWebEngineDownloadRequest* request, QWidget* parent) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) {
        folder = QDir::homePath();
    }
    // The chooser runs its own loop, in which the main window may go (a page closing the last
    // tab), taking the chooser along, and the engine the request: watch all three.
    const QPointer<QWidget> owner(parent);
    const QPointer<QWebEngineDownloadRequest> watched(request);
    const QPointer<QFileDialog> chooser = new QFileDialog(
        parent, "另存为", QDir(folder).filePath(safeFileName(request->suggestedFileName())));
    chooser->setAcceptMode(QFileDialog::AcceptSave);
    chooser->setFileMode(QFileDialog::AnyFile);
    const bool accepted =
        chooser->exec() == QDialog::Accepted && chooser && !chooser->selectedFiles().isEmpty();
    const QString chosen = accepted ? chooser->selectedFiles().constFirst() : QString();
    delete chooser.data();
    if (watched.isNull()) {
        return false;
    }
    if (!accepted || (parent != nullptr && owner.isNull())) {
        request->cancel();
        return false;
    }
    const QFileInfo target(chosen);
    request->setDownloadDirectory(target.absolutePath());
    request->setDownloadFileName(safeFileName(target.fileName()));
    request->accept();
    auto* dialog = new DownloadDialog(request, parent);
    dialog->show();
    return true;
}

DownloadDialog::DownloadDialog(QWebEngineDownloadRequest* request, QWidget* parent)
    : QDialog(parent), request_(request) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("下载");
    setFont(ui::uiFont(9));
    setMinimumWidth(420);
    name_ = new QLabel(request->downloadFileName(), this);
    status_ = new QLabel(this);
    name_->setTextFormat(Qt::PlainText);  // names come from the web
    status_->setTextFormat(Qt::PlainText);
    progress_ = new QProgressBar(this);
    progress_->setTextVisible(false);
    button_ = new QPushButton("取消", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name_);
    layout->addWidget(progress_);
    layout->addWidget(status_);
    layout->addLayout(buttons);
    connect(button_, &QPushButton::clicked, this, [this] {
        if (request_ && !request_->isFinished()) {
            request_->cancel();
        } else {
            close();
        }
    });
    connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this,
            &DownloadDialog::refresh);
    connect(request, &QWebEngineDownloadRequest::totalBytesChanged, this, &DownloadDialog::refresh);
    connect(request, &QWebEngineDownloadRequest::stateChanged, this, &DownloadDialog::refresh);
    connect(request, &QObject::destroyed, this, [this] { request_ = nullptr; });
    refresh();
}

void DownloadDialog::refresh() {
    if (request_ == nullptr) {
        return;
    }
    const QLocale locale(QLocale::Chinese, QLocale::China);
    const qint64 received = request_->receivedBytes();
    const qint64 total = request_->totalBytes();
    if (total > 0) {
        progress_->setRange(0, 1000);
        progress_->setValue(static_cast<int>(received * 1000 / total));
    } else {
        progress_->setRange(0, 0);
    }
    switch (request_->state()) {
        case QWebEngineDownloadRequest::DownloadCompleted:
            progress_->setRange(0, 1);
            progress_->setValue(1);
            status_->setText(
                "下载完成：" +
                QDir::toNativeSeparators(
                    QDir(request_->downloadDirectory()).filePath(request_->downloadFileName())));
            button_->setText("关闭");
            break;
        case QWebEngineDownloadRequest::DownloadCancelled:
            status_->setText("已取消");
            button_->setText("关闭");
            break;
        case QWebEngineDownloadRequest::DownloadInterrupted:
            status_->setText("下载中断：" + request_->interruptReasonString());
            button_->setText("关闭");
            break;
        default:
            status_->setText(total > 0 ? locale.formattedDataSize(received) + " / " +
                                             locale.formattedDataSize(total)
                                       : locale.formattedDataSize(received));
            break;
    }
}

}  // namespace tarvel
