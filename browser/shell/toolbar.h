#pragma once

#include <QObject>

#include "browser/shell/navigation_view.h"

class QPushButton;
class QWidget;

namespace tarvel {

namespace ui {
class EditBox;
class EditMarks;
class ImageButton;
}  // namespace ui

// The controls between the tab strip and the browser area: navigation buttons, the address
// box and the buttons to its right. They are children of the main window, placed in its
// client coordinates.
class Toolbar : public QObject, public NavigationView {
    Q_OBJECT
public:
    Toolbar(QWidget* window, const QString& firstAddress, bool withForcedViewing);

    // Places the controls right of the address box for a window of width W.
    void layout(int windowWidth);

    void setBackEnabled(bool enabled) override;
    void setForwardEnabled(bool enabled) override;
    // The box shows the address as displayedAddress writes it (no user-info, nothing decoded
    // that could turn or hide what is read), scrolled to its start.
    void setAddressText(const QString& address) override;
    // Leaves the box alone while the user is typing in it (focused, edited and not yet sent);
    // a box whose text was wholly selected stays so, for the next key to replace it.
    void showPageAddress(const QString& address) override;
    // Selects the whole address, showing its beginning, for the next key to replace it.
    void selectWholeAddress();
    // The address last set while the box still shows it as it was set, else the box's text:
    // Enter on an address left as it was goes to the address itself.
    QString addressText() const override;
    void showFavouriteStar(bool filled);
    bool favouriteStarFilled() const { return starFilled_; }

    ui::EditBox* addressBox() const { return address_; }
    // The marks inside the address box: the page's security at its left, zoom and blocked
    // pop-ups at its right.
    ui::EditMarks& addressMarks() const { return *marks_; }
    ui::ImageButton* backButton() const { return back_; }
    ui::ImageButton* forwardButton() const { return forward_; }
    ui::ImageButton* favouritesButton() const { return favourites_; }
    QPushButton* forcedViewingButton() const { return forcedViewing_; }
    ui::ImageButton* settingsButton() const { return settings_; }
    ui::ImageButton* toolsButton() const { return tools_; }

signals:
    void backClicked();
    void forwardClicked();
    void reloadClicked();
    void homeClicked();
    void visitClicked();
    void favouritesClicked();
    void favouritesRightPressed();
    void fullScreenClicked();
    void forcedViewingClicked();
    void settingsClicked();
    // 工具: its menu goes under the button, its right edge at the point.
    void toolsClicked(const QPoint& globalCorner);
    void addressKeyReleased(int key);
    // The address box's text changed without a key of its own: an input method, the menu.
    void addressEditedWithoutKey();

protected:
    // Ctrl+C (and Ctrl+X, Ctrl+Insert) on the whole of an address left as it was set copies
    // the address itself, as Chromium's box does, and not what is shown of it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Copies the address itself when the whole shown address is selected; false otherwise.
    bool copyWholeAddress();

    QString setAddress_;  // the address last set, and what the box showed of it
    QString shownAddress_;
    ui::EditMarks* marks_;
    ui::ImageButton* back_;
    ui::ImageButton* forward_;
    ui::ImageButton* reload_;
    ui::ImageButton* home_;
    ui::EditBox* address_;
    ui::ImageButton* visit_;
    ui::ImageButton* favourites_;
    ui::ImageButton* fullScreen_;
    QPushButton* forcedViewing_ = nullptr;
    ui::ImageButton* settings_;
    ui::ImageButton* tools_;
    bool starFilled_ = true;  // filled from creation until the first refresh
};

}  // namespace tarvel
