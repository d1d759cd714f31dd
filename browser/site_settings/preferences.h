#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvel {

class SiteSettings;

// A preference of the browser's own: its key among the browser's values in cnn/browser.db
// (site settings under the empty site) and its value when none is kept.
template <typename T>
struct Preference {
    std::string_view key;
    T byDefault;
};

// Every preference, with its type and default, in one place. A new one is a line here and the
// control that changes it on a page of 设置.
namespace preferences {

// 设置 → 搜索引擎: the search address with %s for the words; empty for the first engine (百度).
inline constexpr Preference<std::string_view> kSearchTemplate{"search_template", ""};
// 设置 → 启动时打开上次的标签页.
inline constexpr Preference<bool> kRestoreLastTabs{"restore_last_tabs", false};
// The run's marks, kept by the main window: false from the start of a run until its window
// closes (still false at the next start: the run ended unexpectedly), and true from a restore
// until a minute later or the window's close.
inline constexpr Preference<bool> kCleanExit{"clean_exit", true};
inline constexpr Preference<bool> kRestoring{"restoring", false};
// 设置 → 广告过滤: the content filter blocks ads and trackers and hides ad elements.
inline constexpr Preference<bool> kContentFilter{"content_filter", true};
// 设置 → 广告过滤 → 我的规则: the user's own rules, one per line.
inline constexpr Preference<std::string_view> kMyFilterRules{"my_filter_rules", ""};
// 设置 → 鼠标手势: strokes of the right mouse button on a page run commands.
inline constexpr Preference<bool> kMouseGestures{"mouse_gestures", true};
// 设置 → 鼠标手势: the strokes changed from their defaults, "name=stroke" joined by ";" (an
// empty stroke: that command has none), as GestureTable keeps them.
inline constexpr Preference<std::string_view> kGestureStrokes{"gesture_strokes", ""};
// 设置 → 鼠标手势 → 超级拖拽: links, images and text dropped on a page open in a new tab, in front
// or behind the current one.
inline constexpr Preference<bool> kSuperDrag{"super_drag", true};
inline constexpr Preference<bool> kSuperDragInFront{"super_drag_in_front", false};
// 设置 → 标签页: how tabs behave.
inline constexpr Preference<bool> kTabDoubleClickCloses{"tab_double_click_closes", true};
// After the current tab closes: "left" or "right" becomes current.
inline constexpr Preference<std::string_view> kTabAfterClose{"tab_after_close", "left"};
inline constexpr Preference<bool> kTabWheelSwitches{"tab_wheel_switches", true};
inline constexpr Preference<bool> kLastTabOpensHome{"last_tab_opens_home", false};
// 开发者工具: docked at the bottom of the window, or in a window of their own.
inline constexpr Preference<bool> kDevToolsDocked{"dev_tools_docked", false};
// 设置 → 隐私 → 老板键: on or off, and the key, as QKeySequence writes it.
inline constexpr Preference<bool> kBossKeyOn{"boss_key_on", true};
inline constexpr Preference<std::string_view> kBossKey{"boss_key", "Ctrl+`"};
// 设置 → 阅读 → 繁简转换: a page mostly in Traditional Chinese offers to convert it; 简体转繁体
// writes these Traditional forms: "t" (OpenCC's standard), "twp" (Taiwan, with its words) or
// "hk" (Hong Kong).
inline constexpr Preference<bool> kOfferSimplified{"offer_simplified", true};
inline constexpr Preference<std::string_view> kTraditionalForms{"traditional_forms", "t"};
// 设置 → 阅读 and the 工具 button: 夜间模式 for every site (a site's own choice wins).
inline constexpr Preference<bool> kNightModeAll{"night_mode_all", false};
// 阅读模式's bar: the text size in pixels and the colours, "light", "sepia" or "dark".
inline constexpr Preference<int> kReaderTextSize{"reader_text_size", 20};
inline constexpr Preference<std::string_view> kReaderTheme{"reader_theme", "light"};

// 设置 → 密码: a page's login offers to keep its password; the word, said once, that the
// passwords' key lies in the run directory for want of a keyring.
inline constexpr Preference<bool> kOfferPasswords{"offer_passwords", true};
inline constexpr Preference<bool> kPasswordsUnprotectedTold{"passwords_unprotected_told", false};

}  // namespace preferences

// What is kept for each site, under the site's name (a host or an origin).
namespace site_values {

inline constexpr std::string_view kZoom = "zoom";               // the zoom level, when not 100 %
inline constexpr std::string_view kPopups = "popups";           // "allow": its pop-ups open
inline constexpr std::string_view kFilter = "content_filter";   // "off": its pages unfiltered
inline constexpr std::string_view kChinese = "chinese_script";  // "t2s": its pages in Simplified
inline constexpr std::string_view kNight = "night_mode";        // "on" / "off": 夜间模式 or not

}  // namespace site_values

// The browser's preferences, read and written by their names above (read only when made on
// settings that may not change).
class Preferences {
public:
    explicit Preferences(SiteSettings& settings) : read_(settings), write_(&settings) {}
    explicit Preferences(const SiteSettings& settings) : read_(settings) {}

    bool get(const Preference<bool>& preference) const;
    std::string get(const Preference<std::string_view>& preference) const;
    int get(const Preference<int>& preference) const;
    void set(const Preference<bool>& preference, bool value);
    void set(const Preference<int>& preference, int value);
    void set(const Preference<std::string_view>& preference, std::string_view value);
    // Back to the default (nothing kept).
    template <typename T>
    void reset(const Preference<T>& preference) {
        forget(preference.key);
    }

private:
    void forget(std::string_view key);

    const SiteSettings& read_;
    SiteSettings* write_ = nullptr;
};

}  // namespace tarvel
