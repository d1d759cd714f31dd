/*
 * Keeps the address box, the popup's rows and what Enter would open in step with each other. An
 * edit leads to refresh, which puts a question to the history service; the answer comes back later
 * to found, which rebuilds the rows and may fill in an ending. Key presses reach eventFilter
 * before the box does and move the choice, while keyReleased handles Enter and decides whether the
 * text needs a new question. One index serves both rows_ and the popup's list, so the two have to
 * change together.
 */
#include "browser/shell/address_suggestions.h"

#include "browser/engine/page_events.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <algorithm>

#include "browser/history/suggestion_match.h"
#include "browser/history/suggestion_service.h"
#include "browser/navigation/host_display.h"
#include "browser/navigation/inline_completion.h"
#include "browser/navigation/typed_text.h"
#include "browser/shell/suggestion_popup.h"
#include "browser/shell/suggestion_row.h"
#include "common/ui/edit_box.h"

namespace tarvel {

AddressSuggestions::AddressSuggestions(ui::EditBox& box, SuggestionPopup& popup, Hooks hooks,
                                       QObject* parent)
    : QObject(parent), box_(box), popup_(popup), hooks_(std::move(hooks)) {
    box_.installEventFilter(this);
}

AddressSuggestions::~AddressSuggestions() {
    service_.reset();  // no answer comes after this
}

void AddressSuggestions::listenTo(PageEvents& events) {
    connect(&events, &PageEvents::loadStarted, this, &AddressSuggestions::hide);
    connect(&events, &PageEvents::loadEnded, this, &AddressSuggestions::hide);
    connect(&events, &PageEvents::tabShown, this, &AddressSuggestions::hide);
}

void AddressSuggestions::start(const std::string& path, const std::string& password) {
    // A second call keeps the running service and ignores the new path and password.
    if (service_ != nullptr) {
        return;
    }
    service_ = std::make_unique<SuggestionService>(
        path, password, [this](std::uint64_t request, std::vector<HistorySuggestion> rows) {
            // Queued, so that the rows are handled on this object's thread and only after ask has
            // stored the request's number in asked_. With this as the context, Qt drops a call
            // still waiting when the object is destroyed.
            QMetaObject::invokeMethod(
                this, [this, request, rows = std::move(rows)] { found(request, rows); },
                Qt::QueuedConnection);
        });
}

void AddressSuggestions::refresh() {
    const QString typed = typedPart();
    if (typed == box_.text()) {
        dropCompletion();  // edited: what was filled in is gone
    }
    typed_ = typed;
    chooseAgain_.clear();
    ask(typed_);
}

void AddressSuggestions::openSearchRow() {
    chosen_ = -1;
    if (!completion_.isEmpty() && box_.text() == typed_ + completion_ && hooks_.openAddress) {
        // Copied before hide, which clears completionTarget_.
        const QString target = completionTarget_;
        hide();
        box_.setText(displayedAddress(target));
        hooks_.openAddress(target);
    } else {
        hooks_.visitTyped();
    }
}

// The flag holds until keyReleased sees a key that calls for a new question.
void AddressSuggestions::editedWithoutKey() {
    noCompletion_ = true;
}

// The ending counts as filled in only while it is still exactly the selected tail. With typed_
// "exa" and completion_ "mple.com", a box showing "example.com" with the last 8 characters
// selected gives "exa"; once the selection is gone, the user has accepted the ending and the whole
// text counts as typed.
QString AddressSuggestions::typedPart() const {
    const QString text = box_.text();
    if (!completion_.isEmpty() && text == typed_ + completion_ &&
        box_.selectionStart() == typed_.size() && box_.selectedText() == completion_) {
        return typed_;
    }
    return text;
}

void AddressSuggestions::complete() {
    // The answer comes some time after the question, so the box must still hold just typed_ with
    // the caret at its end; otherwise setText would overwrite a newer edit. A completion_ that is
    // already there was carried over by keyReleased and stays.
    if (noCompletion_ || composing_ || rows_.empty() || chosen_ >= 0 || !completion_.isEmpty() ||
        box_.text() != typed_ || box_.hasSelectedText() ||
        box_.cursorPosition() != static_cast<int>(typed_.size())) {
        return;  // not asked for, or the box changed meanwhile
    }
    // Only a page the user typed or chose here before is filled in: a link a page led to
    // is listed, never filled in.
    if (rows_.front().typed <= 0) {
        return;
    }
    const auto filled = inlineCompletion(typed_, QString::fromStdString(rows_.front().url));
    if (!filled) {
        return;
    }
    completion_ = filled->fill;
    completionTarget_ = filled->target;
    showCompletion();
}

// Selecting the ending lets the next letter replace it. For "exa" and "mple.com" the selection
// starts at 3 and is 8 long. setModified comes last because setText resets that flag in Qt's line
// edits.
void AddressSuggestions::showCompletion() {
    box_.setText(typed_ + completion_);
    box_.setSelection(static_cast<int>(typed_.size()), static_cast<int>(completion_.size()));
    box_.setModified(true);
}

void AddressSuggestions::dropCompletion() {
    completion_.clear();
    completionTarget_.clear();
}

void AddressSuggestions::updateSearchRow() {
    QString text;
    if (!typed_.isEmpty() && hooks_.searchRowText) {
        text = !completion_.isEmpty() ? displayedAddress(completionTarget_)
                                      : hooks_.searchRowText(typed_);
    }
    if (popup_.searchRow() != text) {
        popup_.setSearchRow(text);
        if (popup_.isVisible()) {
            popup_.fitRows();
        }
    }
    popup_.selectRow(chosen_);
}

void AddressSuggestions::ask(const QString& text) {
    // Set before found can run, which ignores an answer nobody wants.
    wanted_ = true;
    if (service_ == nullptr) {
        // Passing asked_ itself gets the empty answer through found's number check, so old rows
        // are cleared and the popup hides at once.
        found(asked_, {});  // no history: nothing to suggest
        return;
    }
    asked_ = service_->ask(text.isEmpty() ? std::string("http") : text.toStdString());
}

// Leaves typed_, rows_ and the box's text alone. With wanted_ false, an answer still on its way is
// not shown, and the next key released in the box asks again even if the text is the same.
void AddressSuggestions::hide() {
    wanted_ = false;
    chosen_ = -1;
    dropCompletion();
    chooseAgain_.clear();
    popup_.selectRow(-1);
    popup_.hide();
}

void AddressSuggestions::found(std::uint64_t request, const std::vector<HistorySuggestion>& rows) {
    // If asked_ is 8, a late answer numbered 7 stops here and pending() stays true.
    if (request != asked_) {
        return;  // a newer text's answer is coming
    }
    // Noted even for a hidden list, so that pending() ends once the answer is in.
    shown_ = request;
    if (!wanted_) {
        return;  // hidden since it was asked for
    }
    // Read from the old rows, as chosen_ means nothing in the new ones.
    if (chosen_ >= 0 && chooseAgain_.empty()) {
        chooseAgain_ = rows_[static_cast<std::size_t>(chosen_)].url;  // kept if still found
    }
    rows_ = rows;
    chosen_ = -1;
    QListWidget* list = popup_.list();
    list->clear();
    const std::string typed = typed_.toStdString();
    for (const HistorySuggestion& row : rows_) {
        const std::string shown = displayedAddress(QString::fromStdString(row.url)).toStdString();
        list->addItem(
            SuggestionRow::makeItem(shown, row.title, suggestionMatch(shown, row.title, typed)));
    }
    // Searched by address because the position may differ: a page chosen as row 2 may come back as
    // row 0, and is then chosen there.
    const auto again = std::find_if(rows_.begin(), rows_.end(), [this](const HistorySuggestion& r) {
        return !chooseAgain_.empty() && r.url == chooseAgain_;
    });
    // Tells a vanished choice from no choice at all; without it the box would be rewritten under a
    // user who is only typing.
    const bool wasChosen = !chooseAgain_.empty();
    chooseAgain_.clear();
    if (again != rows_.end()) {
        choose(static_cast<int>(again - rows_.begin()));
    } else {
        popup_.selectRow(-1);
        if (wasChosen) {
            box_.setText(typed_);  // the chosen page is no longer suggested
        }
    }
    // Only the popup hides here: wanted_ stays true, so releasing Shift or a cursor key does not
    // ask again for a text that found nothing.
    if (rows_.empty()) {
        popup_.hide();
        return;
    }
    // Goes before updateSearchRow, which shows completionTarget_ when something is filled in.
    complete();
    updateSearchRow();
    popup_.fitRows();
    popup_.show();
    popup_.raise();
}

void AddressSuggestions::keyReleased(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const Qt::KeyboardModifiers held = box_.releasedModifiers();
        const bool inNewTab = (held & Qt::AltModifier) && hooks_.openInNewTab;
        if (chosen_ >= 0 && popup_.isVisible()) {
            if (inNewTab) {
                // Taken before hide, which sets chosen_ to -1 and would leave rowAddress with an
                // empty result.
                const QString address = rowAddress(chosen_);
                hide();
                hooks_.openInNewTab(address);
            } else {
                hooks_.open(chosen_);
            }
            return;
        }
        if (!completion_.isEmpty() && box_.text() == typed_ + completion_ &&
            !(held & Qt::ControlModifier) && hooks_.openAddress) {
            // What was filled in: its target, as the 搜索 row says.
            const QString target = completionTarget_;
            hide();
            if (inNewTab) {
                hooks_.openInNewTab(target);
            } else {
                box_.setText(displayedAddress(target));
                hooks_.openAddress(target);
            }
            return;
        }
        if (held & Qt::ControlModifier) {
            // The ending goes into the box first, because the visit hooks are handed no address.
            box_.setText(withCommonEnding(box_.text()));
        }
        if (inNewTab && hooks_.visitTypedInNewTab) {
            hide();
            hooks_.visitTypedInNewTab();
        } else {
            hooks_.visitTyped();
        }
        return;
    }
    // After hide, wanted_ is false and this check fails, which is how releasing Down brings back a
    // hidden list.
    if (wanted_ && box_.text() == shownText()) {
        return;  // the list already answers the box's text (Shift, a cursor key, ...)
    }
    const bool removed = key == Qt::Key_Backspace || key == Qt::Key_Delete;
    noCompletion_ = removed;
    const QString text = box_.text();
    const QString full = typed_ + completion_;
    // With "exa" and "mple.com", typing m leaves "exam" in the box: typed_ becomes "exam" and
    // completion_ "ple.com", with the target unchanged. Case is ignored, so "exaM" fits too and
    // keeps the user's capital.
    if (!removed && !completion_.isEmpty() && chosen_ < 0 && !box_.hasSelectedText() &&
        box_.cursorPosition() == static_cast<int>(text.size()) && text.size() > typed_.size() &&
        text.size() < full.size() && full.startsWith(text, Qt::CaseInsensitive)) {
        // Typed on as filled in: the rest stays filled in while the list is asked again.
        completion_ = full.mid(text.size());
        typed_ = text;
        showCompletion();
    }
    hooks_.show();
}

// An index out of range, such as -1 for the typed text, gives an empty string.
QString AddressSuggestions::rowAddress(int row) const {
    return row >= 0 && row < static_cast<int>(rows_.size())
               ? QString::fromStdString(rows_[static_cast<std::size_t>(row)].url)
               : QString();
}

QString AddressSuggestions::rowText(int row) const {
    return displayedAddress(rowAddress(row));
}

QString AddressSuggestions::shownText() const {
    return chosen_ >= 0 ? rowText(chosen_) : typed_ + completion_;
}

// completion_ is kept while a row is chosen, so that coming back to -1 can show it again.
void AddressSuggestions::choose(int row) {
    chosen_ = row;
    popup_.selectRow(row);
    if (row < 0 && !completion_.isEmpty()) {
        showCompletion();  // back on the typed text: with what was filled in
        return;
    }
    box_.setText(row >= 0 ? rowText(row) : typed_);
    box_.setModified(true);  // a row chosen is still the user's edit, not the page's address
}

// Goes round the rows and the typed text as one ring. With three rows, Down from 2 gives 3 and so
// -1; Up from -1 gives -2 and so 2.
void AddressSuggestions::step(int by) {
    const int count = static_cast<int>(rows_.size());
    int next = chosen_ + by;
    if (next >= count) {
        next = -1;  // past the last row: the typed text
    } else if (next < -1) {
        next = count - 1;
    }
    choose(next);
}

// Needs a chosen row, which eventFilter checks. The address is copied before its row is erased,
// and takeItem hands over the list item, so it is deleted here.
void AddressSuggestions::forgetChosen() {
    const int row = chosen_;
    const std::string url = rows_[static_cast<std::size_t>(row)].url;
    rows_.erase(rows_.begin() + row);
    delete popup_.list()->takeItem(row);
    if (rows_.empty()) {
        chosen_ = -1;
        box_.setText(typed_);
        box_.setModified(true);
        popup_.hide();
    } else {
        // The row below moves up into the choice, or the new last row is taken: forgetting row 2
        // of three leaves two, and min(2, 1) chooses row 1.
        choose(std::min(row, static_cast<int>(rows_.size()) - 1));
        popup_.fitRows();
    }
    if (!hooks_.forget) {
        return;
    }
    // Once it is gone, the list is asked again: a page that was not among the rows may come up.
    const QPointer<AddressSuggestions> self(this);
    // The deletion may finish after this object is gone, when self is null, or after the list was
    // hidden, which must not bring it back.
    hooks_.forget(url, [self] {
        if (self && self->wanted_) {
            self->ask(self->typed_);  // the answer keeps the chosen row (found)
        }
    });
}

// Returning true keeps the event from the box; false lets the box handle it as well.
bool AddressSuggestions::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &box_) {
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusOut) {
        const QWidget* now = QApplication::focusWidget();
        // Focus moving into the popup keeps the list open.
        if (now == nullptr || (now != &popup_ && !popup_.isAncestorOf(now))) {
            hide();  // a click into the page, another window, a menu
        }
        return false;
    }
    if (event->type() == QEvent::InputMethod) {
        // Nothing is filled in while an input method composes; what was goes as it begins.
        composing_ = !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
        if (composing_ && !completion_.isEmpty() && box_.text() == typed_ + completion_) {
            box_.setText(typed_);
            dropCompletion();
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool listed = popup_.isVisible() && !rows_.empty();
    switch (key->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
            if (!listed) {
                return false;  // its release asks for the list
            }
            step(key->key() == Qt::Key_Down ? 1 : -1);
            return true;
        case Qt::Key_Escape:
            if (popup_.isVisible()) {
                // Dropped first, so that choose(-1) restores the bare typed text and not the
                // filled-in one.
                dropCompletion();
                choose(-1);
                hide();
            } else if (hooks_.pageAddress) {
                // With no list, Esc gives up what was typed: the page's own address comes back.
                box_.setText(hooks_.pageAddress());
                box_.selectAll();
            }
            return true;
        case Qt::Key_Delete:
            // Shift must be the only modifier; other combinations go on to the box.
            if (listed && chosen_ >= 0 && key->modifiers() == Qt::ShiftModifier) {
                forgetChosen();
                return true;
            }
            return false;
        default:
            return false;
    }
}

}  // namespace tarvel
