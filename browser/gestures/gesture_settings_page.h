#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTreeWidget;

namespace tarvel {

class SiteSettings;

// 设置 → 鼠标手势: strokes on or off; each command with its stroke, the chosen one's changed
// in the box beside the list (a stroke given to one command leaves the one that had it) or
// set to 无; 恢复默认; 超级拖拽 on or off, opening in the background or in front. Kept at once
// in the preferences, which the strokes and drops read as they come.
class GestureSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit GestureSettingsPage(SiteSettings& settings, QWidget* parent = nullptr);

    QCheckBox* enabledBox() const { return enabled_; }
    QTreeWidget* commands() const { return commands_; }
    QComboBox* strokeBox() const { return stroke_; }
    QCheckBox* superDragBox() const { return superDrag_; }
    QComboBox* dragPlaceBox() const { return dragPlace_; }

private:
    void fill();
    void choose(int index);

    SiteSettings& settings_;
    QCheckBox* enabled_;
    QTreeWidget* commands_;
    QComboBox* stroke_;
    QPushButton* defaults_;
    QCheckBox* superDrag_;
    QComboBox* dragPlace_;
    bool filling_ = false;
};

}  // namespace tarvel
