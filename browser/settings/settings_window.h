#pragma once

#include <filesystem>

#include "common/ui/skinned_window.h"

class QLineEdit;
class QTreeWidget;

namespace tarvel {

// "设置": the home page, the libraries in the plugin folder, and cache clearing.
class SettingsWindow : public ui::SkinnedWindow {
    Q_OBJECT
public:
    SettingsWindow(std::filesystem::path runDirectory, QWidget* owner);

    QLineEdit* homePageBox() const { return homePage_; }
    QTreeWidget* pluginList() const { return plugins_; }

    // 确定: saves a non-empty home page and closes the window.
    void confirm();

private:
    void fillPluginList();

    std::filesystem::path runDirectory_;
    QLineEdit* homePage_;
    QTreeWidget* plugins_;
};

// Opens the settings window, modal, and returns when it is closed.
void openSettingsWindow(const std::filesystem::path& runDirectory, QWidget* owner);

}  // namespace tarvel
