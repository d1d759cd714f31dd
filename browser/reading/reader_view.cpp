/*
 * Shows an article over its page in steps that each answer later: a settled page is asked whether
 * it reads like an article, toggle takes the article out of it, a document is laid over the page,
 * and the article is put into that. Per-browser sets hold what is readable, opening and open, and
 * a count of loads tells an answer about a page already left. The mark and the bar belong to the
 * window and show the current browser's state, so a change to the sets is followed by showState.
 */
#include "browser/reading/reader_view.h"

#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include "browser/commands/accelerator_table.h"
#include "browser/commands/command_handlers.h"
#include "browser/engine/page_events.h"
#include "browser/reading/page_library.h"
#include "browser/site_settings/preferences.h"
#include "browser/site_settings/site_settings.h"
#include "common/ui/edit_marks.h"

namespace tarvel {
namespace {

constexpr int kSmallest = 14;
constexpr int kLargest = 32;
constexpr int kSettleMs = 1500;

// The name is what is stored and given to the reader's document; the caption is what the user
// sees.
struct Theme {
    const char* name;
    const char* caption;
};
constexpr Theme kThemes[] = {{"light", "白色"}, {"sepia", "米黄"}, {"dark", "夜间"}};

// The reader's own script, after the libraries it calls.
QString readerScript(const QString& library, const QString& call) {
    return pageLibrary(library) + "\n" + pageLibrary("reader_view.js") + "\n" + call;
}

// The reader's document, before the article comes into it: no script of its own may run there
// (the browser's run in a world of their own), nothing of it may load but pictures.
constexpr char kReaderDocument[] =
    "<!DOCTYPE html><html lang='zh-CN'><head><meta charset='utf-8'>"
    "<meta http-equiv='Content-Security-Policy' content=\"script-src 'none'; object-src 'none'; "
    "frame-src 'none'; form-action 'none'; base-uri 'none'\">"
    "<title>阅读模式</title></head><body></body></html>";

// The call of the reader document's script, after DOMPurify, which it cleans the article with.
QString documentScript(const QString& call) {
    return pageLibrary("purify.js") + "\n" + pageLibrary("reader_document.js") + "\n" + call;
}

}  // namespace

ReaderBar::ReaderBar(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(6);
    row->addWidget(new QLabel("阅读模式", this));
    row->addSpacing(12);
    // Each call adds its button at the end of the row, so the order of the calls below is the
    // order from left to right.
    const auto button = [this, row](const QString& caption, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setText(caption);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);  // the keys stay with the article, which they scroll
        row->addWidget(b);
        return b;
    };
    smaller_ = button("A−", "缩小文字");
    size_ = new QLabel(this);
    row->addWidget(size_);
    larger_ = button("A+", "放大文字");
    connect(smaller_, &QToolButton::clicked, this, [this] { emit sizeStepped(-1); });
    connect(larger_, &QToolButton::clicked, this, [this] { emit sizeStepped(1); });
    row->addSpacing(12);
    for (const Theme& theme : kThemes) {
        QToolButton* b = button(theme.caption, QString("%1背景").arg(theme.caption));
        b->setCheckable(true);
        const QString name = theme.name;
        // A click flips a checkable button by itself, even the one already chosen; the choice
        // comes back through showLook, which ticks exactly the button of the stored theme.
        connect(b, &QToolButton::clicked, this, [this, name] { emit themeChosen(name); });
        themes_.emplace_back(name, b);
    }
    row->addStretch(1);
    close_ = button("退出阅读模式", "退出阅读模式 (F9)");
    connect(close_, &QToolButton::clicked, this, &ReaderBar::closeRequested);
    // Hidden until showState finds the current browser's article open.
    hide();
}

QToolButton* ReaderBar::themeButton(const QString& theme) const {
    for (const auto& [name, b] : themes_) {
        if (name == theme) {
            return b;
        }
    }
    return nullptr;
}

// Buttons stop at the ends of the range: at 14 the smaller one is disabled, at 32 the larger.
// Setting the ticks emits no clicked signal, so showing a look never chooses one.
void ReaderBar::showLook(int size, const QString& theme) {
    size_->setText(QString("%1 px").arg(size));
    smaller_->setEnabled(size > kSmallest);
    larger_->setEnabled(size < kLargest);
    for (const auto& [name, b] : themes_) {
        b->setChecked(name == theme);
    }
}

void ReaderBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(240, 240, 244));
    p.setPen(QColor(222, 222, 225));
    // Rows count from 0, so the line lies on the bar's last row of pixels.
    p.drawLine(0, height() - 1, width(), height() - 1);
}

ReaderView::ReaderView(Engine& engine, SiteSettings& settings, ui::EditMarks& marks, Hooks hooks,
                       QObject* parent)
    : QObject(parent),
      engine_(engine),
      settings_(settings),
      marks_(marks),
      hooks_(std::move(hooks)),
      bar_(new ReaderBar),
      mark_(marks.addRight()) {
    mark_->setText("阅读模式");
    mark_->setToolTip("以阅读模式查看此文章 (F9)");
    mark_->hide();
    connect(mark_, &QToolButton::clicked, this, [this] {
        // The current browser is asked for at the click, as one mark serves all the window's tabs.
        if (hooks_.currentBrowser) {
            toggle(hooks_.currentBrowser());
        }
    });
    connect(bar_, &ReaderBar::sizeStepped, this, &ReaderView::stepSize);
    connect(bar_, &ReaderBar::themeChosen, this, &ReaderView::setTheme);
    connect(bar_, &ReaderBar::closeRequested, this, [this] {
        if (hooks_.currentBrowser) {
            close(hooks_.currentBrowser());
        }
    });
}

void ReaderView::listenTo(PageEvents& events, CommandHandlers& commands) {
    commands.set(Command::ReaderView, [this] {
        if (hooks_.currentBrowser) {
            toggle(hooks_.currentBrowser());
        }
    });
    // A new load ends everything known of the old page. Raising the count makes timers and answers
    // still on their way from the earlier load fail their comparison.
    connect(&events, &PageEvents::loadStarted, this, [this](BrowserKey browser) {
        forget(browser);
        ++loads_[browser];
        showState();
    });
    connect(&events, &PageEvents::browserClosed, this, [this](BrowserKey browser) {
        forget(browser);
        loads_.erase(browser);
        showState();
    });
    connect(&events, &PageEvents::tabShown, this, [this] { showState(); });
    connect(&events, &PageEvents::pageLoaded, this, [this](BrowserKey browser, int) {
        // Looked at once it has settled, not while the user's first keys reach it (a script run
        // at the moment the load ended could lose a key pressed then).
        const int load = loads_[browser];
        // The count is taken now and compared when the timer fires: if load 1 ends and load 2
        // starts within the 1500 ms, the check for 1 finds 2 and stops.
        QTimer::singleShot(kSettleMs, this,
                           [this, browser, load] { checkReadable(browser, load); });
    });
}

void ReaderView::checkReadable(BrowserKey browser, int load) {
    if (loads_[browser] != load) {
        return;  // gone on meanwhile
    }
    // The answer may come after this view is destroyed; the guarded pointer is then null.
    QPointer<ReaderView> self(this);
    engine_.evaluateInPage(
        browser, readerScript("Readability-readerable.js", "__tarvelReader.readerable()"),
        [self, browser, load](const QVariant& readable) {
            // Compared again, because the page can go on between the question and its answer.
            if (self == nullptr || self->loads_[browser] != load) {
                return;
            }
            if (readable.toBool()) {
                self->readable_.insert(browser);
                self->showState();
            }
            // Told for a page that is no article too, so a listener learns that the look is over.
            emit self->looked(browser, readable.toBool());
        },
        Engine::ScriptWorld::Own);
}

// Gives the look as a JSON object, such as {"size":18,"theme":"sepia"}, which can stand as an
// argument in a script's text.
QString ReaderView::look() const {
    const Preferences preferences(settings_);
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"size", preferences.get(preferences::kReaderTextSize)},
                                  {"theme", QString::fromStdString(
                                                preferences.get(preferences::kReaderTheme))}})
            .toJson(QJsonDocument::Compact));
}

// Opens or closes by the present state. Opening needs checkReadable to have found the page
// readable, so a request before the page has settled does nothing.
void ReaderView::toggle(BrowserKey browser) {
    if (browser == 0) {
        return;
    }
    if (isOpen(browser)) {
        close(browser);
        return;
    }
    if (!looksReadable(browser) || opening_.count(browser) != 0) {
        return;  // not an article (the page stays as it is), or on its way
    }
    // The article is found inside the page, in the browser's own world; it is cleaned and
    // shown in the reader's own document, over the page, which the page cannot script or style.
    opening_.insert(browser);
    QPointer<ReaderView> self(this);
    const int load = loads_[browser];
    // The one end of an opening, reached from failures and success alike while the view lives: it
    // takes the browser out of opening_, without which a later toggle would be refused, and marks
    // it open only when the article is shown.
    const auto finish = [self, browser](bool found) {
        if (self == nullptr) {
            return;
        }
        self->opening_.erase(browser);
        if (found) {
            self->open_.insert(browser);
            self->showState();
        }
        emit self->opened(browser, found);
    };
    engine_.evaluateInPage(
        browser, readerScript("Readability.js", "__tarvelReader.article()"),
        [self, browser, load, finish](const QVariant& found) {
            if (self == nullptr) {
                return;
            }
            const QVariantMap article = found.toMap();
            // Either the script found no article, which leaves the map empty, or the article
            // belongs to a page the browser has left.
            if (article.isEmpty() || self->loads_[browser] != load) {
                finish(false);
                return;
            }
            // The article travels as JSON inside the call, so quotes and line breaks in its text
            // do not end the script's string. The look goes with it, and the article appears at
            // once in the chosen size and colours.
            const QString call =
                "__tarvelReaderDocument.show(" +
                QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(article))
                                      .toJson(QJsonDocument::Compact)) +
                ", " + self->look() + ")";
            self->engine_.showOverPage(browser, QString::fromUtf8(kReaderDocument),
                                       [self, browser, call, finish](bool shown) {
                                           if (self == nullptr) {
                                               return;
                                           }
                                           if (!shown) {
                                               self->engine_.removeOverPage(browser);
                                               finish(false);
                                               return;
                                           }
                                           // The overlay's document has to be there before a
                                           // script can run in it, hence this step inside the
                                           // answer of the one before.
                                           self->engine_.evaluateOverPage(
                                               browser, documentScript(call),
                                               [self, browser, finish](const QVariant& ready) {
                                                   // An overlay that could not show the article is
                                                   // taken away, or it would cover the page with
                                                   // nothing in it; finish does its own check for a
                                                   // view that is gone.
                                                   if (self != nullptr && !ready.toBool()) {
                                                       self->engine_.removeOverPage(browser);
                                                   }
                                                   finish(ready.toBool());
                                               });
                                       });
        },
        Engine::ScriptWorld::Own);
}

void ReaderView::close(BrowserKey browser) {
    // Erasing tells whether it was open, so closing twice removes the overlay and emits closed
    // once.
    if (open_.erase(browser) == 0) {
        return;
    }
    engine_.removeOverPage(browser);  // the page, untouched all along, scrolled where it was
    showState();
    emit closed(browser);
}

// Drops what is known of the browser's page, with its overlay if open. Unlike close it emits
// nothing and leaves the mark and bar as they are, so callers follow it with showState.
void ReaderView::forget(BrowserKey browser) {
    readable_.erase(browser);
    if (open_.erase(browser) != 0) {
        engine_.removeOverPage(browser);
    }
    opening_.erase(browser);
}

void ReaderView::showState() {
    const BrowserKey current = hooks_.currentBrowser ? hooks_.currentBrowser() : 0;
    const bool open = isOpen(current);
    mark_->setText(open ? "退出阅读模式" : "阅读模式");
    // While the article is open the mark stays visible whatever readable_ says, as it is also a
    // way out.
    mark_->setVisible(open || looksReadable(current));
    marks_.update();
    if (open) {
        // The bar is filled from the stored choices before it is shown, and left alone while
        // hidden.
        const Preferences preferences(settings_);
        bar_->showLook(preferences.get(preferences::kReaderTextSize),
                       QString::fromStdString(preferences.get(preferences::kReaderTheme)));
    }
    bar_->setVisible(open);
}

void ReaderView::showLook() {
    // Articles open in other tabs change too, not just the current one, as the choice holds for
    // every page.
    for (const BrowserKey browser : open_) {
        engine_.evaluateOverPage(
            browser,
            "globalThis.__tarvelReaderDocument && __tarvelReaderDocument.setLook(" + look() + ")",
            [](const QVariant&) {});
    }
    showState();
}

void ReaderView::stepSize(int step) {
    Preferences preferences(settings_);
    // Each step is 2 px, held to the range: 18 and a step of 1 give 20, while 32 and a step of 1
    // give 34, brought back to 32.
    const int size =
        std::clamp(preferences.get(preferences::kReaderTextSize) + 2 * step, kSmallest, kLargest);
    preferences.set(preferences::kReaderTextSize, size);
    showLook();
}

void ReaderView::setTheme(const QString& theme) {
    // Stored before showLook, which reads the theme back from the settings for the articles and
    // the bar.
    Preferences(settings_).set(preferences::kReaderTheme, theme.toStdString());
    showLook();
}

}  // namespace tarvel
