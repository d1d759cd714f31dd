#pragma once

#include "common/ui/skinned_window.h"

class QCheckBox;
class QComboBox;

namespace tarvel {

// What 清除浏览数据 clears: a time range, then any of the kinds of data.
struct ClearedData {
    // How far back, in seconds; negative for everything.
    long long within = 3600;
    bool history = true;
    bool cookies = false;  // cookies and other site data, whatever their time
    bool cache = true;     // the engine's cache, whatever its time
    bool siteSettings = false;
    bool downloads = false;  // the downloads list (not the files)
    bool passwords =
        false;  // the saved passwords and the sites never saved for, whatever their time
};

// 清除浏览数据 (Ctrl+Shift+Delete, and 设置 → 隐私): the time range and the kinds of data, as
// browsers ask for them. Confirming gives the choice through finish(1).
class ClearDataWindow : public ui::SkinnedWindow {
    Q_OBJECT
public:
    explicit ClearDataWindow(QWidget* owner);

    ClearedData choice() const;
    QComboBox* rangeBox() const { return range_; }
    QCheckBox* historyBox() const { return history_; }
    QCheckBox* cookiesBox() const { return cookies_; }
    QCheckBox* cacheBox() const { return cache_; }
    QCheckBox* siteSettingsBox() const { return siteSettings_; }
    QCheckBox* downloadsBox() const { return downloads_; }
    QCheckBox* passwordsBox() const { return passwords_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QComboBox* range_;
    QCheckBox* history_;
    QCheckBox* cookies_;
    QCheckBox* cache_;
    QCheckBox* siteSettings_;
    QCheckBox* downloads_;
    QCheckBox* passwords_;
};

}  // namespace tarvel
