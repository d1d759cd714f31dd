/*
 * Builds the tabbed settings window and connects its widgets to the stores behind them. The
 * constructor adds a tab only when the objects it needs were passed in, and the page builders rely
 * on that check when they dereference settings_. The start, search and permission pages write each
 * change at once, while the home page address is written only by confirm(). Clearing browsing data
 * is handed back to the owner window, because this window closes first.
 */
#include "browser/settings/settings_window.h"

#include "browser/safety/permission_requests.h"
#include "browser/site_settings/site_settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include "browser/boss_key/boss_key_settings.h"
#include "browser/filtering/filter_settings_page.h"
#include "browser/gestures/gesture_settings_page.h"
#include "browser/navigation/search_engines.h"
#include "browser/passwords/password_settings_page.h"
#include "browser/plugins/plugin_host.h"
#include "browser/session/session_keeper.h"
#include "browser/settings/cache_clearing.h"
#include "browser/settings/home_page.h"
#include "browser/settings/reading_settings_page.h"
#include "browser/settings/tab_settings_page.h"
#include "common/ui/theme.h"

namespace tarvel {
namespace {

constexpr int kCaption = ui::kCaptionHeight;
constexpr char kContactNumber[] = "2876543109";

}  // namespace

// settings, filter, bossKey, passwords, engine and owner may each be null, and clearData may be
// empty. A missing one leaves out what depends on it: without settings, for example, the password
// tab is absent even when a vault is given. The pointers are kept or passed on, not owned, so what
// they point to must outlive the window.
SettingsWindow::SettingsWindow(std::filesystem::path runDirectory, QWidget* owner,
                               SiteSettings* settings, std::function<void()> clearData,
                               EngineVersion engineVersion, ContentFilter* filter, BossKey* bossKey,
                               PasswordVault* passwords, Engine* engine)
    : ui::SkinnedWindow(owner, ui::SkinnedWindow::Minimise | ui::SkinnedWindow::Close),
      runDirectory_(std::move(runDirectory)),
      settings_(settings),
      clearData_(std::move(clearData)),
      engine_(engine) {
    setClosedByEscape();  // Esc closes it, as other browsers' tool windows
    setCaptionHeight(kCaption);
    setCaptionText("设置");
    setFont(ui::uiFont(9));
    setFixedSize(549, 286);  // the caption band is part of the form, as a system caption is

    auto* tabs = new QTabWidget(this);  // 高级选择夹1
    tabs->setGeometry(8, kCaption + 0, 520, 232);
    // Created without a parent, as the other pages are; addTab() makes the tab widget its owner.
    auto* page = new QWidget;
    tabs->addTab(page, "主页");

    auto* label = new QLabel("主页", page);  // 标签1
    label->setGeometry(44, 11, 48, 24);
    homePage_ = new QLineEdit(page);  // 编辑框1
    homePage_->setGeometry(104, 8, 320, 32);
    auto* confirmButton = new QPushButton("确定", page);  // 按钮1
    confirmButton->setGeometry(440, 10, 64, 24);
    plugins_ = new QTreeWidget(page);  // 接口列表
    plugins_->setGeometry(32, 56, 320, 160);
    plugins_->setRootIsDecorated(false);
    plugins_->setHeaderLabels({"", "插件名称", "版本", "状态"});
    // The first pair spells out the type and the others follow it; without it the braces could not
    // be deduced.
    for (const auto& [column, width] : {std::pair{0, 20}, {1, 170}, {2, 50}, {3, 50}}) {
        plugins_->setColumnWidth(column, width);
    }
    auto* clearButton = new QPushButton("清空缓存", page);  // 按钮2
    clearButton->setGeometry(376, 56, 80, 32);
    if (settings_ != nullptr) {
        tabs->addTab(makeStartPage(), "启动");
        tabs->addTab(makeSearchPage(), "搜索");
        tabs->addTab(makePermissionsPage(), "网站权限");
    }
    if (filter != nullptr) {
        tabs->addTab(new FilterSettingsPage(*filter), "广告过滤");
    }
    // A second block for the same condition, since tabs appear in the order they are added and the
    // filter tab belongs between the two groups.
    if (settings_ != nullptr) {
        tabs->addTab(new TabSettingsPage(*settings_), "标签页");
        tabs->addTab(new GestureSettingsPage(*settings_), "鼠标手势");
        tabs->addTab(new ReadingSettingsPage(*settings_), "阅读");
    }
    if (passwords != nullptr && settings_ != nullptr) {
        tabs->addTab(new PasswordSettingsPage(*passwords, *settings_), "密码");
    }
    // One tab serves two features, so either is enough to show it; makePrivacyPage() checks again
    // which of them to fill in.
    if (clearData_ || (bossKey != nullptr && settings_ != nullptr)) {
        tabs->addTab(makePrivacyPage(bossKey), "隐私");
    }
    // An empty Qt WebEngine version leaves the tab out altogether; an empty Chromium or patch
    // version only shows as unread on it.
    if (!engineVersion.qtWebEngine.isEmpty()) {
        tabs->addTab(makeAboutPage(engineVersion), "关于");
    }

    auto* contact =
        new QLabel(QString("软件订制，建议的反馈可加QQ：") + kContactNumber, this);  // 标签2
    contact->setGeometry(56, kCaption + 239, 384, 16);

    connect(confirmButton, &QPushButton::clicked, this, &SettingsWindow::confirm);
    connect(homePage_, &QLineEdit::returnPressed, this, &SettingsWindow::confirm);
    connect(clearButton, &QPushButton::clicked, this, [this] {
        const std::filesystem::path run = runDirectory_;  // this window may go meanwhile
        // This window is passed as the owner, which clearCache() watches: if the window is
        // destroyed while the question is open, it returns without clearing anything.
        clearCache(run, engine_, this);
    });

    homePage_->setText(QString::fromStdString(readHomePage(runDirectory_)));
    fillPluginList();
    if (owner != nullptr) {
        // window() is taken because only a top-level widget's geometry is in screen coordinates.
        // The size must be fixed before this, as rect() depends on it: at 549 by 286 its centre is
        // (274, 142), so an owner centred on (600, 500) puts this window at (326, 358).
        move(owner->window()->geometry().center() - rect().center());
    }
}

// Needs settings_ to be set. The box takes its stored state before it is connected, so opening the
// page does not write the setting back.
QWidget* SettingsWindow::makeStartPage() {
    auto* page = new QWidget;
    restoreTabs_ = new QCheckBox("启动时打开上次的标签页", page);
    restoreTabs_->setGeometry(24, 12, 400, 22);
    restoreTabs_->setChecked(SessionKeeper::restoresEveryStart(*settings_));
    auto* note = new QLabel("浏览器意外关闭后，下次启动总会恢复上次打开的标签页。", page);
    note->setGeometry(44, 38, 450, 20);
    note->setStyleSheet(QStringLiteral("color: #666;"));
    connect(restoreTabs_, &QCheckBox::toggled, this,
            [this](bool on) { SessionKeeper::setRestoresEveryStart(*settings_, on); });
    return page;
}

QWidget* SettingsWindow::makePrivacyPage(BossKey* bossKey) {
    auto* page = new QWidget;
    if (clearData_) {
        auto* label =
            new QLabel("清除浏览记录、Cookie、缓存和网站设置（Ctrl+Shift+Delete）。", page);
        label->setGeometry(24, 12, 470, 20);
        auto* button = new QPushButton("清除浏览数据…", page);
        button->setGeometry(24, 42, 130, 28);
        connect(button, &QPushButton::clicked, this, [this] {
            // The choice opens once this window has gone: one modal window at a time.
            if (parentWidget() != nullptr) {
                // The parent is the timer's context, not this window, which will be closing by
                // then: the call runs from the event loop after finish(0) below and is dropped if
                // the parent is destroyed first. The timer holds its own copy of clearData_, so it
                // does not depend on this window's member.
                QTimer::singleShot(0, parentWidget(), clearData_);
            }
            finish(0);
        });
    }
    // Placed at the same height whether or not the clearing button above exists.
    if (bossKey != nullptr && settings_ != nullptr) {
        auto* boss = new BossKeySettings(*bossKey, *settings_, page);
        boss->setGeometry(24, 90, 480, 84);
    }
    return page;
}

QWidget* SettingsWindow::makeAboutPage(const EngineVersion& engineVersion) {
    auto* page = new QWidget;
    auto* name = new QLabel("Tarvel浏览器", page);
    name->setGeometry(24, 8, 470, 20);
    const QString unread = QStringLiteral("（未能读出）");
    const auto orUnread = [&](const QString& text) { return text.isEmpty() ? unread : text; };
    const QString newest = QString::fromLatin1(kNewestKnownSecurityPatch);
    // Each line moves top down by 19, from 30 to 49 and 68, leaving it at 87; the note and the
    // build steps below are placed from that value, so another line pushes them down too.
    int top = 30;
    for (const QString& line : {"网页引擎：Qt WebEngine " + orUnread(engineVersion.qtWebEngine),
                                "Chromium 内核：" + orUnread(engineVersion.chromium),
                                "安全补丁：" + orUnread(engineVersion.securityPatch) +
                                    "（本版本发布时已知最新的是 " + newest + "）"}) {
        auto* label = new QLabel(line, page);
        label->setGeometry(24, top, 480, 18);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        top += 19;
    }
    // The verdict rests on the security patch level, not on the engine's own Chromium number,
    // which is only quoted in the text.
    const EngineAge age = engineAge(engineVersion.securityPatch);
    QString said;
    switch (age) {
        case EngineAge::Current:
            said = QStringLiteral(
                       "此内核仍获得安全更新：它的安全补丁是新的（本版本发布时已知"
                       "最新的是 Chromium %1）。安全更新随 Qt WebEngine 发布，请保持"
                       "系统更新。")
                       .arg(chromiumMajor(newest));
            break;
        case EngineAge::Outdated:
            // Each arg() fills the lowest-numbered marker still left, so the three calls must stay
            // in the order of %1, %2 and %3: the engine's major version, its patch level's, then
            // the newest known one's.
            said = QStringLiteral(
                       "此内核（Chromium %1）已不再获得安全更新：它的安全补丁停在 "
                       "Chromium %2，本版本发布时已知最新的是 %3。请改用 Debian 13 "
                       "的新内核，在源代码目录中运行：")
                       .arg(chromiumMajor(engineVersion.chromium))
                       .arg(chromiumMajor(engineVersion.securityPatch))
                       .arg(chromiumMajor(newest));
            break;
        case EngineAge::Unknown:
            said = QStringLiteral(
                "未能读出此内核的安全补丁级别，无法判断它是否仍获得安全更新。"
                "Debian 13 的新内核获得安全更新，在源代码目录中运行：");
            break;
    }
    auto* note = new QLabel(said, page);
    note->setObjectName(QStringLiteral("engineAge"));
    note->setGeometry(24, top + 4, 480, 36);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Red is kept for an engine known to be outdated; an unreadable patch level stays grey like
    // the ordinary note.
    note->setStyleSheet(age == EngineAge::Outdated ? QStringLiteral("color: #b00000;")
                                                   : QStringLiteral("color: #666;"));
    // The Outdated and Unknown texts both end by announcing commands to run, so both need this
    // box; the Current text does not.
    if (age != EngineAge::Current) {
        auto* steps = new QPlainTextEdit(page);
        steps->setObjectName(QStringLiteral("buildSteps"));
        steps->setReadOnly(true);
        // Without wrapping, each command stays on one line and can be copied whole.
        steps->setLineWrapMode(QPlainTextEdit::NoWrap);
        steps->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        steps->setPlainText(
            "scripts/run              # Debian 13 + trixie-backports\n"
            "scripts/run --debian13   # Debian 12");
        steps->setGeometry(24, top + 42, 480, 44);
    }
    return page;
}

QWidget* SettingsWindow::makePermissionsPage() {
    auto* page = new QWidget;
    permissions_ = new QTreeWidget(page);
    permissions_->setGeometry(12, 8, 400, 190);
    permissions_->setRootIsDecorated(false);
    permissions_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    permissions_->setHeaderLabels({"网站", "权限", "设置"});
    permissions_->setColumnWidth(0, 210);
    permissions_->setColumnWidth(1, 110);
    auto* remove = new QPushButton("删除", page);
    remove->setGeometry(424, 8, 80, 28);
    connect(remove, &QPushButton::clicked, this, &SettingsWindow::removeSelectedPermissions);
    fillPermissionList();
    return page;
}

// Rebuilds the list from the settings, so it serves both the first filling and the refresh after a
// removal. Rows come from two places: the permissions kept by PermissionRequests, then the pop-up
// choices, which are site values named "popups".
void SettingsWindow::fillPermissionList() {
    permissions_->clear();
    for (const KeptPermission& kept : PermissionRequests::kept(*settings_)) {
        auto* row = new QTreeWidgetItem(permissions_,
                                        {kept.origin, PermissionRequests::label(kept.permission),
                                         kept.allowed ? "允许" : "拒绝"});
        // The permission's number is what removeSelectedPermissions() acts on. Pop-up rows carry
        // -1 instead, so no PagePermission may have a negative value.
        row->setData(0, Qt::UserRole, static_cast<int>(kept.permission));
    }
    for (const auto& [origin, value] : settings_->sitesWith("popups")) {
        // Any value other than "allow" is shown as 拒绝.
        auto* row = new QTreeWidgetItem(permissions_,
                                        QStringList{QString::fromStdString(origin), "弹出窗口",
                                                    value == "allow" ? "允许" : "拒绝"});
        row->setData(0, Qt::UserRole, -1);
    }
}

void SettingsWindow::removeSelectedPermissions() {
    // The loop changes only the settings, and the rows stay valid until fillPermissionList()
    // rebuilds them afterwards. The text of column 0 is the key for the removal, so it must remain
    // the exact origin, with nothing added for display.
    for (const QTreeWidgetItem* row : permissions_->selectedItems()) {
        const int permission = row->data(0, Qt::UserRole).toInt();
        if (permission < 0) {
            settings_->remove(row->text(0).toStdString(), "popups");
        } else {
            PermissionRequests::forget(*settings_, row->text(0),
                                       static_cast<PagePermission>(permission));
        }
    }
    fillPermissionList();
}

// Button ids follow the order of searchEngines(), from 0, and the custom choice takes the next
// one: with three engines they are 0 to 2 and custom is 3. keepSearchChoice() and the check on the
// edit field both depend on this numbering.
QWidget* SettingsWindow::makeSearchPage() {
    auto* page = new QWidget;
    auto* label = new QLabel("在地址栏输入的不是网址时，用以下搜索引擎搜索：", page);
    label->setGeometry(24, 8, 470, 20);
    searchChoice_ = new QButtonGroup(page);
    const QString chosen = chosenSearchTemplate(*settings_);
    int id = 0;
    bool known = false;
    for (const SearchEngine& engine : searchEngines()) {
        auto* button = new QRadioButton(engine.name, page);
        button->setGeometry(40 + 110 * id, 34, 100, 22);
        button->setChecked(engine.addressTemplate == chosen);
        // Stays false when the kept template belongs to none of the listed engines; the custom
        // button is then checked and the field shows that template.
        known = known || button->isChecked();
        searchChoice_->addButton(button, id++);
    }
    auto* custom = new QRadioButton("自定义", page);
    custom->setGeometry(40, 66, 80, 22);
    custom->setChecked(!known);
    searchChoice_->addButton(custom, id);
    customSearch_ = new QLineEdit(page);
    customSearch_->setGeometry(124, 64, 370, 26);
    customSearch_->setPlaceholderText("搜索地址，以 %s 代表搜索词");
    customSearch_->setText(known ? QString() : chosen);
    auto* note = new QLabel(page);
    note->setGeometry(40, 100, 454, 40);
    note->setWordWrap(true);
    if (searchTemplateOf(qEnvironmentVariable("TARVEL_SEARCH_URL"))) {
        note->setText("环境变量 TARVEL_SEARCH_URL 已设置，它优先于这里的选择。");
    }
    // idClicked comes from the user's clicks only, so the setChecked() calls above do not store
    // anything.
    connect(searchChoice_, &QButtonGroup::idClicked, this, [this] { keepSearchChoice(); });
    connect(customSearch_, &QLineEdit::editingFinished, this, [this] {
        // Leaving the field also ends editing, so this check keeps text typed there from replacing
        // a listed engine that is still selected.
        if (searchChoice_->checkedId() == static_cast<int>(searchEngines().size())) {
            keepSearchChoice();
        }
    });
    return page;
}

void SettingsWindow::keepSearchChoice() {
    // With no button checked the id is -1, which becomes a huge unsigned number and so takes the
    // custom branch rather than indexing the engines. There the text is stored only if
    // searchTemplateOf() accepts it; otherwise the earlier choice stays in force.
    const auto id = static_cast<std::size_t>(searchChoice_->checkedId());
    const auto& engines = searchEngines();
    if (id < engines.size()) {
        chooseSearchTemplate(*settings_, engines[id].addressTemplate);
    } else if (searchTemplateOf(customSearch_->text())) {
        chooseSearchTemplate(*settings_, customSearch_->text());
    }
}

// Reads the plugin folder afresh and clears the old rows first, so calling it again does not
// double them.
void SettingsWindow::fillPluginList() {
    plugins_->clear();
    for (const PluginFileInfo& library : scanPluginFolder(runDirectory_)) {
        auto* row = new QTreeWidgetItem(plugins_);
        row->setText(1, QString::fromStdString(library.productName));
        row->setText(2, QString::fromStdString(library.fileVersion));
    }
}

// Runs for the 确定 button and for Return in the address field. An empty address is ignored: the
// window stays open and the stored home page is unchanged. Closing the window any other way drops
// the typed address, but not what the start, search and permission pages have already written.
void SettingsWindow::confirm() {
    const QString address = homePage_->text();
    if (address.isEmpty()) {
        return;
    }
    saveHomePage(runDirectory_, address.toStdString());  // stored as typed
    finish(1);
}

void openSettingsWindow(const std::filesystem::path& runDirectory, QWidget* owner,
                        SiteSettings* settings, std::function<void()> clearData,
                        EngineVersion engineVersion, ContentFilter* filter, BossKey* bossKey,
                        PasswordVault* passwords, Engine* engine) {
    // clearData and engineVersion arrive by value and are moved on to the window, while the run
    // directory is copied into it, so the caller's path need not outlive this call.
    ui::runModal(new SettingsWindow(runDirectory, owner, settings, std::move(clearData),
                                    std::move(engineVersion), filter, bossKey, passwords, engine));
}

}  // namespace tarvel
