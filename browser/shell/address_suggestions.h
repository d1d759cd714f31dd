#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/history/history_store.h"

namespace tarvel {

namespace ui {
class EditBox;
}
class PageEvents;
class SuggestionPopup;
class SuggestionService;

// The address box's suggestions as the user drives them. The list always answers the box's
// text: it is asked again whenever that text changes by a key, an input method, a paste or a
// cut, and shown only when the answer has rows, under the 搜索 row that says what Enter does
// with no row chosen. The keyboard stays in the box: Down and Up move through the rows (the box
// shows the chosen row's address, and the typed text again past either end), Enter opens the
// chosen row, Esc puts the typed text back and hides the list, Shift+Delete forgets the chosen
// page. The list hides when the box loses the focus.
//
// When the best row is a page the user typed or chose in the box before and its host or address
// begins with the typed text, the rest is filled in after the caret, selected (inlineCompletion):
// typing on keeps it while it still fits, Backspace or Delete removes it (and nothing is filled in
// again until the next letter), Enter goes to its target. Never while an input method composes, nor
// after a paste.
class AddressSuggestions : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> show;         // places the popup, then refresh()
        std::function<void(int row)> open;  // openSuggestion
        std::function<void()> visitTyped;   // Enter with no row chosen
        // Alt+Enter: the chosen row's address, or the typed text, in a new tab.
        std::function<void(const QString& address)> openInNewTab;
        std::function<void()> visitTypedInNewTab;
        std::function<QString()> pageAddress;  // the current page's, for Esc on no list
        // The 搜索 row for a text: "<words> – 百度搜索" for a search, else the address.
        std::function<QString(const QString& text)> searchRowText;
        // Enter on a filled-in address: goes to its target.
        std::function<void(const QString& address)> openAddress;
        // Deletes the address from the history, then calls done on this thread.
        std::function<void(const std::string& url, std::function<void()> done)> forget;
    };

    AddressSuggestions(ui::EditBox& box, SuggestionPopup& popup, Hooks hooks,
                       QObject* parent = nullptr);
    ~AddressSuggestions() override;

    // The list hides as a page starts or ends loading, and when another tab shows.
    void listenTo(PageEvents& events);

    // The search on a thread and connection of its own, for the history file (once).
    void start(const std::string& path, const std::string& password);
    bool started() const { return service_ != nullptr; }
    // Asks for what the box's text (or "http" for an empty box) finds; the list shows the
    // answer when it comes, and hides when it has no rows.
    void refresh();
    void hide();
    // A key released in the box: Enter opens the chosen row or visits the typed text; any
    // other key asks again when the list does not answer the box's text as it is.
    void keyReleased(int key);

    // True while the newest answer asked for has not come.
    bool pending() const { return shown_ != asked_; }
    // The row Down and Up chose; -1 while the typed text is chosen.
    int chosenRow() const { return chosen_; }
    const QString& typedText() const { return typed_; }
    // What is filled in after the typed text (empty: nothing), and where Enter then goes.
    const QString& completion() const { return completion_; }
    const QString& completionTarget() const { return completionTarget_; }
    // Does what the 搜索 row says (a click on it).
    void openSearchRow();
    // A text came without a key (a paste, a drop): nothing is filled in for it.
    void editedWithoutKey();
    // The address a row opens, and what its row and the box show of it (displayedAddress).
    QString rowAddress(int row) const;
    QString rowText(int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ask(const QString& text);
    void found(std::uint64_t request, const std::vector<HistorySuggestion>& rows);
    // Chooses a row (-1: the typed text) and shows it in the box.
    void choose(int row);
    void step(int by);
    void forgetChosen();
    // What the box shows while the list answers it.
    QString shownText() const;
    // The box's text without what was filled in.
    QString typedPart() const;
    // Fills in the rest of the best row's host or address, when it may.
    void complete();
    void showCompletion();
    void dropCompletion();
    void updateSearchRow();

    ui::EditBox& box_;
    SuggestionPopup& popup_;
    Hooks hooks_;
    std::unique_ptr<SuggestionService> service_;
    std::uint64_t asked_ = 0;
    std::uint64_t shown_ = 0;
    bool wanted_ = false;  // the list is to show the answer that comes
    QString typed_;
    std::vector<HistorySuggestion> rows_;
    int chosen_ = -1;
    std::string chooseAgain_;  // the address chosen before a forgotten page's list came again
    QString completion_;
    QString completionTarget_;
    bool noCompletion_ = false;  // the last edit removed text, or came without a key
    bool composing_ = false;     // an input method is composing
};

}  // namespace tarvel
