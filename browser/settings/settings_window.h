#pragma once

#include <QString>
#include <filesystem>
#include <functional>

#include "browser/engine/engine_version.h"
#include "common/ui/skinned_window.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QTreeWidget;

namespace tarvel {

class SiteSettings;
class ContentFilter;
class BossKey;
class PasswordVault;
class Engine;

// "设置": the home page, the libraries in the plugin folder, and cache clearing; on pages of
// their own, what the start brings back and the search engine of the address box (kept in
// settings, when given).
class SettingsWindow : public ui::SkinnedWindow {
    Q_OBJECT
public:
    // clearData, when given, is what 隐私 → 清除浏览数据… runs (once this window has closed);
    // engineVersion, when given, shows on the page 关于 with how old the engine is; filter, when
    // given, has the page 广告过滤; bossKey, when given, has its part on the page 隐私; passwords,
    // when given, has the page 密码; engine, when given, is the one whose cache 清空缓存 empties.
    SettingsWindow(std::filesystem::path runDirectory, QWidget* owner,
                   SiteSettings* settings = nullptr, std::function<void()> clearData = {},
                   EngineVersion engineVersion = {}, ContentFilter* filter = nullptr,
                   BossKey* bossKey = nullptr, PasswordVault* passwords = nullptr,
                   Engine* engine = nullptr);

    QLineEdit* homePageBox() const { return homePage_; }
    QTreeWidget* pluginList() const { return plugins_; }
    // 搜索: one button per engine, then 自定义 (ids in that order), and the custom address.
    QButtonGroup* searchChoice() const { return searchChoice_; }
    QLineEdit* customSearchBox() const { return customSearch_; }
    // 启动: 启动时打开上次的标签页.
    QCheckBox* restoreTabsBox() const { return restoreTabs_; }
    // 网站权限: each kept answer (网站, 权限, 允许 / 拒绝) and 删除.
    QTreeWidget* permissionList() const { return permissions_; }
    void removeSelectedPermissions();

    // 确定: saves a non-empty home page and closes the window.
    void confirm();

private:
    void fillPluginList();
    QWidget* makeStartPage();
    QWidget* makeSearchPage();
    QWidget* makePrivacyPage(BossKey* bossKey);
    QWidget* makeAboutPage(const EngineVersion& engineVersion);
    QWidget* makePermissionsPage();
    void fillPermissionList();
    void keepSearchChoice();

    std::filesystem::path runDirectory_;
    SiteSettings* settings_;
    QLineEdit* homePage_;
    QTreeWidget* plugins_;
    QButtonGroup* searchChoice_ = nullptr;
    QLineEdit* customSearch_ = nullptr;
    QCheckBox* restoreTabs_ = nullptr;
    QTreeWidget* permissions_ = nullptr;
    std::function<void()> clearData_;
    Engine* engine_;
};

// Opens the settings window, modal, and returns when it is closed.
void openSettingsWindow(const std::filesystem::path& runDirectory, QWidget* owner,
                        SiteSettings* settings = nullptr, std::function<void()> clearData = {},
                        EngineVersion engineVersion = {}, ContentFilter* filter = nullptr,
                        BossKey* bossKey = nullptr, PasswordVault* passwords = nullptr,
                        Engine* engine = nullptr);

}  // namespace tarvel
