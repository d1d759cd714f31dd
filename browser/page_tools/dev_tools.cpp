/*
 * Keeps each page's developer tools either in a window of their own or in one shared dock. The map
 * open_ is the state behind it: an entry means the page's tools are open, and its window pointer
 * is null while they are docked. Opening, forgetting, changing the docking choice and showing
 * another tab all lead to place(), which works out the arrangement again from open_, the stored
 * choice and the current page. Handlers on the destruction of the tools or of their window take
 * the entry out when either goes by another route.
 */
#include "browser/page_tools/dev_tools.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "browser/commands/command_handlers.h"
#include "browser/engine/page_events.h"
#include "browser/site_settings/preferences.h"
#include "common/ui/tool_window.h"

namespace tarvel {
namespace {

// A row of the tools' own: their name and the buttons that move or close them.
QWidget* headerRow(QWidget* parent, const QString& moveText, QPushButton** move,
                   QPushButton** close) {
    auto* row = new QWidget(parent);
    // The name ties the style below to this row alone; without the selector the label and buttons
    // inside would take the background and border too.
    row->setObjectName("devToolsBar");
    row->setAttribute(Qt::WA_StyledBackground);
    row->setStyleSheet("#devToolsBar { background: #f1f2f4; border-top: 1px solid #d3d4d8; }");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(new QLabel("开发者工具", row));
    layout->addStretch();
    *move = new QPushButton(moveText, row);
    layout->addWidget(*move);
    if (close != nullptr) {
        *close = new QPushButton("关闭", row);
        layout->addWidget(*close);
    }
    return row;
}

}  // namespace

DevTools::DevTools(Engine& engine, SiteSettings& settings, QWidget* window, Hooks hooks,
                   QObject* parent)
    : QObject(parent),
      engine_(engine),
      settings_(settings),
      window_(window),
      hooks_(std::move(hooks)),
      dock_(new QWidget(window)) {
    auto* column = new QVBoxLayout(dock_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QPushButton* undock = nullptr;
    QPushButton* closeButton = nullptr;
    column->addWidget(headerRow(dock_, "在独立窗口中打开", &undock, &closeButton));
    dockBody_ = new QWidget(dock_);
    dockBody_->setLayout(new QVBoxLayout);
    dockBody_->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(dockBody_, 1);
    dock_->hide();
    connect(undock, &QPushButton::clicked, this, [this] { setDocked(false); });
    connect(closeButton, &QPushButton::clicked, this, [this] { close(hooks_.currentBrowser()); });
}

DevTools::~DevTools() {
    for (auto& [browser, window] : open_) {
        if (window != nullptr) {
            window->close();
        }
    }
}

void DevTools::listenTo(PageEvents& events, CommandHandlers& commands) {
    commands.set(Command::DevTools, [this] { toggle(); });
    connect(&events, &PageEvents::tabShown, this, [this] { place(); });
    connect(&events, &PageEvents::browserClosed, this,
            [this](BrowserKey browser) { forget(browser); });
}

bool DevTools::docked() const {
    return Preferences(settings_).get(preferences::kDevToolsDocked);
}

ui::ToolWindow* DevTools::windowOf(BrowserKey browser) const {
    const auto it = open_.find(browser);
    return it != open_.end() ? it->second.data() : nullptr;
}

void DevTools::toggle() {
    const BrowserKey browser = hooks_.currentBrowser ? hooks_.currentBrowser() : 0;
    if (browser == 0) {
        return;
    }
    if (isOpen(browser)) {
        close(browser);
    } else {
        open(browser);
    }
}

void DevTools::open(BrowserKey browser) {
    QWidget* tools = engine_.devTools(browser);
    if (tools == nullptr) {
        return;
    }
    // Closed from inside (the tools' own ×): their window or the dock goes too.
    connect(tools, &QObject::destroyed, this, [this, browser] { forget(browser); });
    // The entry has to exist before place(), which only visits open_. Null means no window yet, so
    // place() makes one unless the tools are to be docked.
    open_[browser] = nullptr;
    place();
}

void DevTools::close(BrowserKey browser) {
    if (isOpen(browser)) {
        // If this destroys the tools at once, their destroyed signal has already run forget(), and
        // the call below finds no entry and returns.
        engine_.closeDevTools(browser);
        forget(browser);
    }
}

void DevTools::forget(BrowserKey browser) {
    const auto it = open_.find(browser);
    if (it == open_.end()) {
        return;
    }
    // The entry goes before its window closes, so that the window's destroyed handler finds
    // nothing and does not ask the engine to close the tools again. The pointer is copied first
    // because erasing the entry destroys the one in the map.
    QPointer<ui::ToolWindow> window = it->second;
    open_.erase(it);
    if (window != nullptr) {
        window->close();
    }
    place();
}

void DevTools::setDocked(bool docked) {
    // Stored first, because place() reads the choice back through docked(). It applies to every
    // page with open tools, not just the current one.
    Preferences(settings_).set(preferences::kDevToolsDocked, docked);
    place();
}

void DevTools::place() {
    // Moving tools or closing windows can lead back here while the loop below runs over open_; the
    // flag turns such a nested call away.
    if (placing_) {
        return;
    }
    placing_ = true;
    const BrowserKey current = hooks_.currentBrowser ? hooks_.currentBrowser() : 0;
    const bool inDock = docked();
    bool dockShown = false;
    for (auto& [browser, window] : open_) {
        QWidget* tools = engine_.devTools(browser);
        if (inDock) {
            if (window != nullptr) {
                tools->setParent(nullptr);  // out of the window before it goes
                window->close();
                window = nullptr;
            }
            if (browser == current) {
                dockBody_->layout()->addWidget(tools);
                tools->show();
                dockShown = true;
            } else {
                // The dock holds one page's tools at a time. The others stay hidden and without a
                // parent until their tab is shown.
                tools->hide();
                tools->setParent(nullptr);
            }
            continue;
        }
        if (window == nullptr) {
            auto* made = new ui::ToolWindow(
                "开发者工具 - " +
                    (hooks_.currentTitle && browser == current ? hooks_.currentTitle() : QString()),
                QSize(900, 600), window_);
            QPushButton* dock = nullptr;
            made->column()->addWidget(headerRow(made->body(), "停靠到窗口底部", &dock, nullptr));
            made->column()->addWidget(tools, 1);
            tools->show();
            connect(dock, &QPushButton::clicked, this, [this] { setDocked(true); });
            // Closed by its caption or Esc: the page's tools close.
            connect(made, &QObject::destroyed, this, [this, browser] {
                // Qt clears a QPointer before it sends destroyed, so a null pointer means that the
                // window now gone was this entry's own. The last two checks leave out a window
                // closed because its tools moved to the dock, whether it is deleted during place()
                // or later.
                if (const auto it = open_.find(browser);
                    it != open_.end() && it->second == nullptr && !placing_ && !docked()) {
                    open_.erase(it);
                    engine_.closeDevTools(browser);
                }
            });
            made->show();
            window = made;
        }
    }
    if (dockShown != dock_->isVisible()) {
        dock_->setVisible(dockShown);
        if (hooks_.relayout) {
            hooks_.relayout();
        }
    }
    placing_ = false;
}

}  // namespace tarvel
