#include "browser/shell/toolbar.h"

#include "common/ui/edit_marks.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QUrl>

#include "browser/navigation/host_display.h"
#include "browser/navigation/typed_text.h"
#include "common/ui/edit_box.h"
#include "common/ui/image_button.h"
#include "common/ui/theme.h"

namespace tarvel {
namespace {

// The 工具 button's place at the right end.
constexpr int kToolsWidth = 35;

// Takes the bare name of a picture in the Qt resources. A misspelt name raises no error: the icon
// simply paints nothing.
QIcon picture(const char* name) {
    return QIcon(QStringLiteral(":/toolbar/%1.png").arg(name));
}

}  // namespace

Toolbar::Toolbar(QWidget* window, const QString& firstAddress, bool withForcedViewing)
    : QObject(window) {
    const QSize big(30, 30);
    back_ = new ui::ImageButton(picture("back"), big, "后退", window);
    back_->setGeometry(5, 45, 35, 40);
    back_->setEnabled(false);
    forward_ = new ui::ImageButton(picture("forward"), big, "前进", window);
    forward_->setGeometry(41, 45, 35, 40);
    forward_->setEnabled(false);
    reload_ = new ui::ImageButton(picture("reload"), big, "刷新", window);
    reload_->setGeometry(77, 45, 35, 40);
    home_ = new ui::ImageButton(picture("home"), big, "主页", window);
    home_->setGeometry(113, 45, 35, 40);

    address_ = new ui::EditBox(window);
    marks_ = new ui::EditMarks(address_);
    address_->setFont(ui::uiFont(12));
    address_->setGeometry(175, 55, std::max(0, window->width() - 461), 30);
    setAddressText(firstAddress);
    address_->installEventFilter(this);

    visit_ = new ui::ImageButton(picture("go"), QSize(16, 16), "访问", window);
    favourites_ = new ui::ImageButton(picture("star-filled"), QSize(25, 25), "打开收藏夹", window);
    fullScreen_ =
        new ui::ImageButton(picture("fullscreen"), QSize(21, 21), "全屏/F11切换全屏", window);
    fullScreen_->hide();  // keeps its place: the layout leaves its 35-pixel gap
    if (withForcedViewing) {
        forcedViewing_ = new QPushButton("强制观看", window);
        forcedViewing_->setFont(ui::uiFont(9));
        forcedViewing_->setCursor(Qt::PointingHandCursor);
        forcedViewing_->setStyleSheet(QStringLiteral(
            "QPushButton { color: white; background: rgb(3, 139, 220); border: none; "
            "border-radius: 3px; } QPushButton:hover { background: rgb(68, 156, 222); }"));
    }
    settings_ = new ui::ImageButton(picture("settings"), QSize(25, 25), "设置", window);
    tools_ = new ui::ImageButton(picture("tools"), QSize(25, 25), "工具", window);

    // Until the first layout the buttons stand where the form put them.
    const int right = address_->x() + address_->width();
    visit_->setGeometry(right, 55, 35, 30);
    favourites_->setGeometry(right + 35, 55, 35, 30);
    fullScreen_->setGeometry(right + 70, 55, 35, 30);
    if (forcedViewing_ != nullptr) {
        forcedViewing_->setGeometry(right + 110, 55, 55, 30);
    }
    settings_->setGeometry(window->width(), 55, 35, 30);
    tools_->setGeometry(window->width(), 55, 35, 30);

    connect(back_, &QAbstractButton::clicked, this, &Toolbar::backClicked);
    connect(forward_, &QAbstractButton::clicked, this, &Toolbar::forwardClicked);
    connect(reload_, &QAbstractButton::clicked, this, &Toolbar::reloadClicked);
    connect(home_, &QAbstractButton::clicked, this, &Toolbar::homeClicked);
    connect(visit_, &QAbstractButton::clicked, this, &Toolbar::visitClicked);
    connect(favourites_, &QAbstractButton::clicked, this, &Toolbar::favouritesClicked);
    connect(favourites_, &ui::ImageButton::rightPressed, this, &Toolbar::favouritesRightPressed);
    connect(fullScreen_, &QAbstractButton::clicked, this, &Toolbar::fullScreenClicked);
    if (forcedViewing_ != nullptr) {
        connect(forcedViewing_, &QPushButton::clicked, this, &Toolbar::forcedViewingClicked);
    }
    connect(settings_, &QAbstractButton::clicked, this, &Toolbar::settingsClicked);
    connect(tools_, &QAbstractButton::clicked, this, [this] {
        emit toolsClicked(tools_->mapToGlobal(QPoint(tools_->width(), tools_->height())));
    });
    // What was typed is sent with Enter or 访问: from then on the page's address shows again.
    connect(visit_, &QAbstractButton::clicked, address_, [this] { address_->setModified(false); });
    connect(address_, &ui::EditBox::keyReleased, this, [this](int key) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            address_->setModified(false);
        }
    });
    connect(address_, &ui::EditBox::keyReleased, this, &Toolbar::addressKeyReleased);
    // The box's menu has 粘贴并访问 after 粘贴, as other browsers' address boxes do.
    address_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(address_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = address_->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const QString clipboard =
            withoutScriptScheme(QGuiApplication::clipboard()->text().simplified());
        auto* pasteAndGo = new QAction("粘贴并访问", menu);
        pasteAndGo->setEnabled(!clipboard.isEmpty());
        connect(pasteAndGo, &QAction::triggered, this, [this, clipboard] {
            address_->setText(clipboard);
            emit visitClicked();
        });
        // Qt names its paste item, or writes its key after a tab in the item's text.
        const QString pasteKey =
            '\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        QAction* after = nullptr;
        const QList<QAction*> actions = menu->actions();
        for (int i = 0; i + 1 < actions.size(); ++i) {
            if (actions[i]->objectName() == QLatin1String("edit-paste") ||
                actions[i]->text().endsWith(pasteKey)) {
                after = actions[i + 1];
            }
        }
        menu->insertAction(after, pasteAndGo);
        // 复制 of the whole shown address copies the address itself, as Ctrl+C does.
        for (QAction* action : actions) {
            if (action->objectName() == QLatin1String("edit-copy")) {
                connect(action, &QAction::triggered, this, [this] { copyWholeAddress(); });
            }
        }
        menu->popup(address_->mapToGlobal(at));
    });
    connect(address_, &ui::EditBox::editedWithoutKey, this, &Toolbar::addressEditedWithoutKey);
}

// Each button is placed from the one before it, so the order of the moves matters. For a width of
// 1000 the box gets 1000 - 461 - 35 = 504 and ends at 679; then come 访问 at 679, the star at 714,
// full screen at 749 and 强制观看 at 784. From the other end, 工具 stands at 1000 - 35 - 13 = 952 and 设置
// at 917.
void Toolbar::layout(int windowWidth) {
    // 工具 at the right end, 设置 before it: the address box leaves room for both.
    address_->resize(std::max(0, windowWidth - 461 - kToolsWidth), address_->height());
    const int top = address_->y();
    visit_->move(address_->x() + address_->width(), top);
    favourites_->move(visit_->x() + visit_->width(), top);
    fullScreen_->move(favourites_->x() + favourites_->width(), top);
    if (forcedViewing_ != nullptr) {
        forcedViewing_->move(fullScreen_->x() + fullScreen_->width(), top);
    }
    tools_->move(windowWidth - tools_->width() - 13, top);
    settings_->move(tools_->x() - settings_->width(), top);
}

void Toolbar::setBackEnabled(bool enabled) {
    back_->setEnabled(enabled);
}

void Toolbar::setForwardEnabled(bool enabled) {
    forward_->setEnabled(enabled);
}

void Toolbar::setAddressText(const QString& address) {
    setAddress_ = address;
    shownAddress_ = displayedAddress(address);
    address_->setText(shownAddress_);
    address_->setCursorPosition(0);
}

void Toolbar::showPageAddress(const QString& address) {
    // Asks for the window's own focus widget, which stays the same while another window is active,
    // so a half-typed address survives switching away and back.
    if (address_->window()->focusWidget() != address_) {
        setAddressText(address);
        return;
    }
    if (address_->isModified()) {
        return;
    }
    // Must be read before the text is replaced, since setText() drops the selection. An empty box
    // is excluded because its empty selection would equal its text.
    const bool whole = !address_->text().isEmpty() && address_->selectedText() == address_->text();
    setAddressText(address);
    if (whole) {
        selectWholeAddress();
    }
}

void Toolbar::selectWholeAddress() {
    const int length = static_cast<int>(address_->text().size());
    // A negative length selects backwards: for 20 characters, from 20 back to 0, leaving the
    // cursor at 0.
    address_->setSelection(length, -length);  // the cursor at the start: the host stays in view
}

QString Toolbar::addressText() const {
    const QString text = address_->text();
    return text == shownAddress_ ? setAddress_ : text;
}

bool Toolbar::copyWholeAddress() {
    const QString text = address_->text();
    if (text.isEmpty() || text != shownAddress_ || address_->selectedText() != text) {
        return false;
    }
    // The address as the engine has it: every part, each character that could be hidden or
    // turned escaped.
    const QUrl url(setAddress_);
    QGuiApplication::clipboard()->setText(
        url.isValid() && !url.scheme().isEmpty() ? url.toString(QUrl::FullyEncoded) : setAddress_);
    return true;
}

bool Toolbar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == address_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) && copyWholeAddress()) {
            return true;
        }
        if (key->matches(QKeySequence::Cut) && !address_->isReadOnly() && copyWholeAddress()) {
            address_->del();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void Toolbar::showFavouriteStar(bool filled) {
    // Kept beside the picture so that favouriteStarFilled() can answer; change the star only
    // through here or the two drift apart.
    starFilled_ = filled;
    favourites_->setImage(picture(filled ? "star-filled" : "star-outline"));
}

}  // namespace tarvel
