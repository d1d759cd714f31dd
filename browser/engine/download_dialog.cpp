#include "browser/engine/download_dialog.h"

#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <algorithm>

#include "common/text/gbk.h"
#include "common/ui/out_of_sight.h"
#include "common/ui/theme.h"

namespace tarvel {

namespace {

// A name a server sent as raw bytes reaches here one character a byte. It is read as UTF-8 when
// its bytes are that, else as GBK, as Chinese servers send it, when they are that exactly.
QString decodedRawName(const QString& name) {
    bool raw = false;
    for (const QChar c : name) {
        if (c.unicode() > 0xFF) {
            return name;  // already text
        }
        raw = raw || c.unicode() >= 0x80;
    }
    if (!raw) {
        return name;
    }
    // No character is above 0xFF here, so toLatin1 gives back the server's bytes unchanged.
    const QByteArray bytes = name.toLatin1();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8(bytes);
    // The bytes C4 E3 fail here, since E3 cannot follow C4 in UTF-8, and are then tried as GBK,
    // where they are 你.
    if (!utf8.hasError()) {
        return asUtf8;
    }
    const std::string gbk = bytes.toStdString();
    const std::string text = gbkToUtf8(gbk);
    // The GBK reading counts only when it adds no '?' and turns back into the very same bytes.
    if (std::count(text.begin(), text.end(), '?') == std::count(gbk.begin(), gbk.end(), '?') &&
        utf8ToGbk(text) == gbk) {
        return QString::fromStdString(text);
    }
    return name;
}

// Characters no file name should hold: controls (a newline) and the marks that reorder text
// (a right-to-left override shows "report.exe" as "report.exe" read backwards).
bool unfit(QChar c) {
    // Surrogates have a category of their own and pass, so characters beyond 0xFFFF are kept.
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Other_Format ||
           category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
}

// At most kMostNameBytes bytes of UTF-8, as the file system takes, keeping the extension.
constexpr qsizetype kMostNameBytes = 255;
QString fitted(const QString& name) {
    if (name.toUtf8().size() <= kMostNameBytes) {
        return name;
    }
    const qsizetype dot = name.lastIndexOf('.');
    // An extension has at most 16 characters with its dot; a longer one counts as part of the base
    // and may be cut.
    QString extension = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QString();
    QString base = name.left(name.size() - extension.size());
    // A hundred Chinese characters and .pdf take 304 bytes; 17 characters go, leaving 83 * 3 + 4 =
    // 253. A surrogate pair goes whole, or half a character would end the base.
    while (!base.isEmpty() && (base + extension).toUtf8().size() > kMostNameBytes) {
        base.chop(base.size() >= 2 && base.at(base.size() - 1).isLowSurrogate() ? 2 : 1);
    }
    return base + extension;
}

}  // namespace

QString DownloadDialog::safeFileName(const QString& suggested) {
    // Decoding comes before the split, as the second byte of a GBK character can be 0x5C, a
    // backslash.
    QString name = decodedRawName(suggested);
    name.replace('\\', '/');
    name = name.section('/', -1);
    name.removeIf(unfit);
    name = name.trimmed();
    // Unfit characters and blanks went first, as one before a dot would hide it from this loop. A
    // name of dots alone ends empty and becomes "download".
    while (name.startsWith('.')) {
        name.remove(0, 1);
    }
    name = fitted(name);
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
    // Out of sight (老板键), the chooser waits for the windows to come back.
    if (!ui::OutOfSight::instance().waitUntilInSight(request) ||
        (parent != nullptr && owner.isNull())) {
        if (!watched.isNull()) {
            request->cancel();
        }
        return false;
    }
    const QPointer<QFileDialog> chooser = new QFileDialog(
        parent, "另存为", QDir(folder).filePath(safeFileName(request->suggestedFileName())));
    chooser->setAcceptMode(QFileDialog::AcceptSave);
    chooser->setFileMode(QFileDialog::AnyFile);
    // A loop of its own rather than exec(): hiding the chooser (the boss key) does not cancel it.
    chooser->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(chooser, &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::connect(chooser, &QObject::destroyed, &loop, &QEventLoop::quit);
    chooser->show();
    loop.exec();
    const bool accepted =
        chooser && chooser->result() == QDialog::Accepted && !chooser->selectedFiles().isEmpty();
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
    // One button for both: it cancels while the transfer runs, and closes the window once it has
    // finished or the request is gone.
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
    // request_ is a plain pointer, so it is cleared here; the button and refresh test it.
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
        // A scale of 1000 keeps byte counts beyond int out of the bar: 3 GiB of 4 GiB sets 750.
        progress_->setRange(0, 1000);
        progress_->setValue(static_cast<int>(received * 1000 / total));
    } else {
        // An empty range makes the bar show activity without an amount, for a total not known.
        progress_->setRange(0, 0);
    }
    switch (request_->state()) {
        case QWebEngineDownloadRequest::DownloadCompleted:
            // Fills the bar even when the total was never known and the range above was left
            // empty.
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
