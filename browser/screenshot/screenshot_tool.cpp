/*
 * Turns a still of the current page into a clipboard image or a PNG file. start() lays the cover
 * over the page and returns; the cover's signals then lead through closeOverlay() to copy(),
 * chooseFileFor() or captureWholePage(), whose finished picture goes to both of the first two. One
 * cover and one whole-page capture can exist at a time, which overlay_ and capture_ record by
 * being non-null.
 */
#include "browser/screenshot/screenshot_tool.h"

#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QStandardPaths>

#include "browser/commands/accelerator_table.h"
#include "browser/commands/command_handlers.h"
#include "browser/engine/page_events.h"
#include "browser/screenshot/page_capture.h"
#include "browser/screenshot/screenshot_overlay.h"
#include "browser/storage/saved_file_mode.h"

namespace tarvel {

ScreenshotTool::ScreenshotTool(Engine& engine, QWidget* area, Hooks hooks, QObject* parent)
    : QObject(parent), engine_(engine), area_(area), hooks_(std::move(hooks)) {}

void ScreenshotTool::listenTo(PageEvents& events, CommandHandlers& commands) {
    commands.set(Command::Screenshot, [this] { start(); });
    connect(&events, &PageEvents::tabShown, this, [this] { closeOverlay(); });
    connect(&events, &PageEvents::contextMenuShown, this, [this](BrowserKey, QMenu* menu) {
        QAction* shot = menu->addAction("网页截图");
        shot->setShortcut(shortcutFor(Command::Screenshot));
        connect(shot, &QAction::triggered, this, &ScreenshotTool::start);
    });
}

void ScreenshotTool::start() {
    const BrowserKey browser = hooks_.currentBrowser ? hooks_.currentBrowser() : 0;
    // A second start while the cover is up is ignored, so the region already drawn stays.
    if (overlay_ != nullptr || browser == 0) {
        return;
    }
    const QImage shot = engine_.grabPage(browser);
    if (shot.isNull()) {
        return;
    }
    overlay_ = new ScreenshotOverlay(shot, area_);
    // The cover is sized in logical units, not in the shot's pixels: 2560x1440 pixels at a ratio
    // of 2 give a cover of 1280x720.
    overlay_->setGeometry(QRect(QPoint(0, 0), shot.deviceIndependentSize().toSize()));
    connect(overlay_, &ScreenshotOverlay::cancelled, this, &ScreenshotTool::closeOverlay);
    connect(overlay_, &ScreenshotOverlay::copyRequested, this, [this] {
        // The region is read before closing because closeOverlay() sets overlay_ to null.
        const QImage picture = overlay_->regionImage();
        closeOverlay();
        copy(picture);
    });
    connect(overlay_, &ScreenshotOverlay::saveRequested, this, [this] {
        const QImage picture = overlay_->regionImage();
        closeOverlay();
        chooseFileFor(picture);
    });
    connect(overlay_, &ScreenshotOverlay::visibleRequested, this,
            [this] { overlay_->setRegion(overlay_->rect()); });
    connect(overlay_, &ScreenshotOverlay::wholePageRequested, this, [this] {
        closeOverlay();
        captureWholePage();
    });
    overlay_->show();
    overlay_->raise();
    overlay_->setFocus(Qt::OtherFocusReason);
}

void ScreenshotTool::captureWholePage() {
    const BrowserKey browser = hooks_.currentBrowser ? hooks_.currentBrowser() : 0;
    if (capture_ != nullptr || browser == 0) {
        return;
    }
    capture_ = new PageCapture(engine_, browser, this);
    connect(capture_, &PageCapture::done, this, [this](const QImage& picture) {
        // The capture is still emitting done here, so its deletion waits for the event loop. Until
        // then capture_ stays set and another capture is refused; the deletion clears it.
        capture_->deleteLater();
        if (!picture.isNull()) {
            copy(picture);
            chooseFileFor(picture);
        }
    });
    capture_->start();
}

void ScreenshotTool::copy(const QImage& picture) {
    if (picture.isNull()) {
        return;
    }
    QGuiApplication::clipboard()->setImage(picture);
    emit copied(picture);
}

void ScreenshotTool::chooseFileFor(const QImage& picture) {
    if (picture.isNull()) {
        return;
    }
    const QString name =
        "网页截图_" + QDateTime::currentDateTime().toString("yyyyMMdd_hhmmss") + ".png";
    auto* dialog = new QFileDialog(
        area_->window(), "保存截图",
        QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + '/' + name,
        "PNG 图片 (*.png)");
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("png"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the picture is captured by value to last until a file is chosen.
    // A dismissed dialog emits no fileSelected, and nothing is written.
    connect(dialog, &QFileDialog::fileSelected, this, [this, picture](const QString& file) {
        const bool ok = picture.save(file, "PNG");
        giveUsersMode(file);
        emit saved(file, ok);
    });
    dialog->open();
}

void ScreenshotTool::closeOverlay() {
    if (overlay_ != nullptr) {
        overlay_->hide();
        // The cover may be the sender of the signal being handled, so it can't be deleted on the
        // spot. Clearing the pointer now lets start() make a new cover without waiting for that
        // deletion.
        overlay_->deleteLater();
        overlay_ = nullptr;
    }
}

}  // namespace tarvel
