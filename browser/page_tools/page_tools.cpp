/*
 * Runs finding, zooming and printing for the browser's pages, driven by page events and menu
 * commands. One find bar and one zoom mark serve all pages: finds_ keeps each page's search and
 * pages_ its address, and both displays are filled again from the page's state when a tab is
 * shown. Commands and buttons work on the page that currentBrowser() names, where key 0 means
 * there is none. A zoom level is kept through zoom_ and put back on the engine whenever an address
 * changes or a load ends. Printing and saving as PDF finish later, in callbacks that end with the
 * printed signal.
 */
#include "browser/page_tools/page_tools.h"

#include "browser/commands/command_handlers.h"
#include "browser/engine/page_events.h"
#include "browser/storage/saved_file_mode.h"

#include "common/ui/edit_marks.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolButton>
#include <cmath>

#include "browser/page_tools/find_bar.h"

namespace tarvel {

// Commands look up the current page when they run, while events carry their own key and may
// concern a page in the background.
void PageTools::listenTo(PageEvents& events, CommandHandlers& commands) {
    connect(&events, &PageEvents::addressChanged, this, &PageTools::onPageAddress);
    connect(&events, &PageEvents::pageLoaded, this, [this](BrowserKey b, int) { onLoadEnd(b); });
    connect(&events, &PageEvents::tabShown, this, &PageTools::onTabShown);
    connect(&events, &PageEvents::browserClosed, this, &PageTools::onBrowserClosed);
    connect(&events, &PageEvents::findResult, this, &PageTools::onFindResult);
    connect(&events, &PageEvents::zoomWheel, this, &PageTools::zoomBy);
    connect(&events, &PageEvents::contextMenuShown, this,
            [this](BrowserKey b, QMenu* menu, const QString&) { onContextMenu(b, menu); });
    commands.set(Command::Find, [this] { openFind(); });
    commands.set(Command::FindNext, [this] { findNext(); });
    commands.set(Command::FindPrevious, [this] { findPrevious(); });
    commands.set(Command::ZoomIn, [this] { zoomCurrent(1); });
    commands.set(Command::ZoomOut, [this] { zoomCurrent(-1); });
    commands.set(Command::ZoomReset, [this] { resetZoom(currentBrowser()); });
    commands.set(Command::Print, [this] { print(); });
}
namespace {

// Zoom factors are floating point, so 100% is a range: 1.004 counts as 100% and hides the mark,
// 1.01 does not.
bool isHundred(double factor) {
    return std::abs(factor - 1.0) < 0.005;
}

}  // namespace

PageTools::PageTools(Engine& engine, SiteSettings& settings, ui::EditMarks& marks,
                     QWidget* barParent, Hooks hooks)
    : QObject(barParent),
      engine_(engine),
      zoom_(settings),
      marks_(marks),
      hooks_(std::move(hooks)),
      findBar_(new FindBar(barParent)),
      zoomMark_(marks.addRight()) {
    // Stays hidden until openFind, or until showFindState meets a page whose search is open.
    findBar_->hide();
    // A change that showFindState makes while filling the bar is not a new search: without the
    // check, switching tabs could start one.
    connect(findBar_, &FindBar::searchChanged, this, [this] {
        if (!showing_) {
            search(false, true);
        }
    });
    connect(findBar_, &FindBar::nextRequested, this, &PageTools::findNext);
    connect(findBar_, &FindBar::previousRequested, this, &PageTools::findPrevious);
    connect(findBar_, &FindBar::closeRequested, this, &PageTools::closeFind);

    zoomMark_->setToolTip("恢复为 100%");
    connect(zoomMark_, &QToolButton::clicked, this, [this] { resetZoom(currentBrowser()); });
}

PageTools::~PageTools() = default;

BrowserKey PageTools::currentBrowser() const {
    return hooks_.currentBrowser ? hooks_.currentBrowser() : 0;
}

void PageTools::openFind() {
    const BrowserKey key = currentBrowser();
    if (key == 0) {
        return;
    }
    TabFind& state = finds_[key];
    const bool wasOpen = state.open;
    state.open = true;
    findBar_->show();
    findBar_->textBox()->setFocus(Qt::ShortcutFocusReason);
    findBar_->textBox()->selectAll();
    // When the bar is already open, asking again only focuses and selects the text. When it was
    // closed, closeFind had cleared the highlights, so a kept text is searched afresh.
    if (!wasOpen) {
        if (!state.text.isEmpty()) {
            search(false, true);  // the matches are highlighted again
        }
    }
}

void PageTools::findNext() {
    step(false);
}

void PageTools::findPrevious() {
    step(true);
}

// With the bar closed this does not step: openFind shows the bar and searches any kept text from
// the top, whichever direction was asked for. The next call then moves on from there.
void PageTools::step(bool backward) {
    const BrowserKey key = currentBrowser();
    if (key != 0 && !finds_[key].open) {
        openFind();
        return;
    }
    search(backward);
}

void PageTools::closeFind() {
    const BrowserKey key = currentBrowser();
    if (key == 0) {
        return;
    }
    TabFind& state = finds_[key];
    if (!state.open) {
        return;
    }
    // Set before the engine is called, so that a result coming from the call below no longer
    // reaches the bar. The text stays in the state for the next openFind.
    state.open = false;
    engine_.find(key, QString(), false, false);  // the highlights go, the match stays selected
    findBar_->hide();
    engine_.focus(key);
}

// The bar is the source of the text and the case option. They are copied into the page's state
// here, so that they come back when its tab is shown again.
void PageTools::search(bool backward, bool fromTheTop) {
    const BrowserKey key = currentBrowser();
    if (key == 0) {
        return;
    }
    TabFind& state = finds_[key];
    state.text = findBar_->textBox()->text();
    state.caseSensitive = findBar_->caseBox()->isChecked();
    if (state.text.isEmpty()) {
        state.active = state.matches = 0;
        findBar_->clearCount();
    } else if (fromTheTop) {
        // The engine goes on with its last search for a text that differs only in case, and
        // keeps that one's case option: it starts afresh once the last one has ended.
        ignoreResults_ = true;
        engine_.find(key, QString(), false, false);
        ignoreResults_ = false;
    }
    // Reached with an empty text too: that takes the old highlights away, as in closeFind.
    engine_.find(key, state.text, backward, state.caseSensitive);
}

// The counts are stored even for a page in the background, and showFindState shows them once its
// tab is. The bar itself changes only for the current page with its search open.
void PageTools::onFindResult(BrowserKey browser, int active, int matches) {
    if (ignoreResults_) {
        return;
    }
    TabFind& state = finds_[browser];
    state.active = active;
    state.matches = matches;
    if (browser == currentBrowser() && state.open) {
        findBar_->showCount(active, matches);
    }
}

void PageTools::showFindState(BrowserKey browser) {
    // A page never searched gets an empty state, which clears and hides the bar, without an entry
    // being made in finds_.
    const TabFind state = finds_.count(browser) != 0 ? finds_[browser] : TabFind{};
    showing_ = true;
    findBar_->textBox()->setText(state.text);
    findBar_->caseBox()->setChecked(state.caseSensitive);
    if (state.text.isEmpty()) {
        findBar_->clearCount();
    } else {
        findBar_->showCount(state.active, state.matches);
    }
    showing_ = false;
    if (findBar_->isVisible() != state.open) {
        findBar_->setVisible(state.open);
    }
}

void PageTools::onTabShown(BrowserKey browser) {
    showFindState(browser);
    showZoomMark();
}

void PageTools::onBrowserClosed(BrowserKey browser) {
    finds_.erase(browser);
    // zoomTo and applyKeptZoomEverywhere go through pages_, so a closed page must leave it or the
    // engine would be asked about a page that is gone.
    pages_.erase(browser);
}

void PageTools::zoomBy(BrowserKey browser, int steps) {
    if (browser != 0) {
        // Steps start from the zoom the engine has now, not from the level kept for the site.
        zoomTo(browser, steppedZoom(engine_.zoom(browser), steps));
    }
}

void PageTools::resetZoom(BrowserKey browser) {
    if (browser != 0) {
        zoomTo(browser, 1.0);
    }
}

void PageTools::zoomTo(BrowserKey browser, double level) {
    const QUrl page = pages_[browser];
    zoom_.keep(page, level);
    engine_.setZoom(browser, level);
    // The level belongs to the host: its other tabs follow, as in other browsers.
    for (const auto& [key, url] : pages_) {
        if (key != browser && !page.host().isEmpty() && url.host() == page.host()) {
            engine_.setZoom(key, level);
        }
    }
    showZoomMark();
}

void PageTools::onPageAddress(BrowserKey browser, const QString& address) {
    // Recorded first, because applyKeptZoom looks the address up in pages_.
    pages_[browser] = QUrl(address);
    applyKeptZoom(browser);
}

void PageTools::onLoadEnd(BrowserKey browser) {
    // The engine sets a page's zoom back when it navigates: the site's level is applied again.
    applyKeptZoom(browser);
}

void PageTools::applyKeptZoomEverywhere() {
    for (const auto& [key, url] : pages_) {
        applyKeptZoom(key);
    }
}

void PageTools::applyKeptZoom(BrowserKey browser) {
    // Looked up with find, not [], so that no entry is added while applyKeptZoomEverywhere
    // iterates over pages_. A page without an address yet is looked up with an empty one.
    const auto page = pages_.find(browser);
    const double level = zoom_.zoomFor(page != pages_.end() ? page->second : QUrl());
    // The engine is left alone when it already has the level within 0.001; the mark below is
    // refreshed either way.
    if (std::abs(engine_.zoom(browser) - level) > 0.001) {
        engine_.setZoom(browser, level);
    }
    if (browser == currentBrowser()) {
        showZoomMark();
    }
}

void PageTools::showZoomMark() {
    const BrowserKey key = currentBrowser();
    const double factor = key != 0 ? engine_.zoom(key) : 1.0;
    if (!isHundred(factor)) {
        zoomMark_->setText(zoomText(factor));
    }
    zoomMark_->setVisible(!isHundred(factor));
    marks_.update();
}

void PageTools::print() {
    const BrowserKey key = currentBrowser();
    if (key == 0) {
        return;
    }
    // On the heap because the dialog and the engine use it after this function returns. It is
    // deleted on cancel, before saving as PDF, or when the engine reports the end of printing.
    auto* printer = new QPrinter(QPrinter::HighResolution);
    auto* dialog = new QPrintDialog(printer, findBar_->window());
    dialog->setWindowTitle("打印");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<PageTools> self(this);
    connect(dialog, &QDialog::finished, this, [this, self, key, printer](int result) {
        if (result != QDialog::Accepted) {
            delete printer;
            return;
        }
        // Output to a PDF file chosen in the dialog is written by the engine's own PDF path. The
        // file name is copied out first, since the printer is deleted before it is used.
        if (printer->outputFormat() == QPrinter::PdfFormat &&
            !printer->outputFileName().isEmpty()) {
            const QString file = printer->outputFileName();
            delete printer;
            saveAsPdf(file);
            return;
        }
        // The callback may come after this object is gone: the printer is freed regardless, and
        // the signal is sent only if self is still set. An empty path in printed stands for paper.
        engine_.print(key, printer, [self, printer](bool ok) {
            delete printer;
            if (self) {
                emit self->printed(QString(), ok);
            }
        });
    });
    dialog->open();
}

void PageTools::saveAsPdf(const QString& path) {
    QPointer<PageTools> self(this);
    engine_.printToPdf(currentBrowser(), path, [self, path](bool ok) {
        // Done before the signal, so that listeners find the file with its mode already set, and
        // done even when this object no longer exists.
        giveUsersMode(path);
        if (self) {
            emit self->printed(path, ok);
        }
    });
}

void PageTools::chooseAndSaveAsPdf() {
    QString name = hooks_.currentTitle ? hooks_.currentTitle() : QString();
    // A title may hold characters that a file name cannot, and a "/" would be read as a folder:
    // "AC/DC: live?" becomes "AC_DC_ live_". A title of blanks only falls back to a fixed name.
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
    if (name.trimmed().isEmpty()) {
        name = QStringLiteral("网页");
    }
    auto* dialog = new QFileDialog(
        findBar_->window(), "另存为 PDF",
        QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + '/' + name + ".pdf",
        "PDF 文件 (*.pdf)");
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an ending gets one: "page" is saved as "page.pdf".
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, &PageTools::saveAsPdf);
    dialog->open();
}

// The key is not used: both actions take the page that is current when they are chosen.
void PageTools::onContextMenu(BrowserKey, QMenu* menu) {
    menu->addSeparator();
    connect(menu->addAction("打印…"), &QAction::triggered, this, &PageTools::print);
    connect(menu->addAction("另存为 PDF…"), &QAction::triggered, this,
            &PageTools::chooseAndSaveAsPdf);
}

}  // namespace tarvel
