/*
 * Builds the mouse gesture settings and writes each change straight to the preferences. The
 * command list and the stroke box depend on each other: selecting a command sets the box, and
 * changing the box rewrites the stored overrides and refills the list. The flag filling_ breaks
 * that circle by marking changes the code makes itself. No gesture table is kept between calls;
 * each handler that needs one builds it from the preferences, so the stored text stays the single
 * source.
 */
#include "browser/gestures/gesture_settings_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "browser/gestures/gesture_table.h"
#include "browser/site_settings/preferences.h"

namespace tarvel {
namespace {

// The strokes offered: one direction, or two.
std::vector<std::string> offeredStrokes() {
    // Four single strokes come first, then 4 × 3 = 12 pairs, 16 in all; a direction followed by
    // itself is left out.
    std::vector<std::string> strokes;
    const char letters[] = {'L', 'R', 'U', 'D'};
    for (const char a : letters) {
        strokes.push_back(std::string(1, a));
    }
    for (const char a : letters) {
        for (const char b : letters) {
            if (a != b) {
                // The braces matter: they make a string of the two letters, while parentheses
                // would take the first as a length, giving 76 copies of 'R' for 'L' and 'R'.
                strokes.push_back(std::string{a, b});
            }
        }
    }
    return strokes;
}

}  // namespace

GestureSettingsPage::GestureSettingsPage(SiteSettings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings) {
    enabled_ = new QCheckBox("启用鼠标手势（按住右键在网页上划动）", this);
    enabled_->setGeometry(16, 6, 400, 22);
    commands_ = new QTreeWidget(this);
    commands_->setGeometry(16, 32, 330, 124);
    commands_->setRootIsDecorated(false);
    commands_->setHeaderLabels({"功能", "手势"});
    commands_->setColumnWidth(0, 200);
    auto* label = new QLabel("手势", this);
    label->setGeometry(360, 32, 40, 22);
    stroke_ = new QComboBox(this);
    stroke_->setGeometry(400, 32, 100, 24);
    // The empty data is what choose() reads as "no stroke". This entry must stay at index 0, the
    // fallback when a stroke is not found in the box.
    stroke_->addItem("无", QString());
    for (const std::string& stroke : offeredStrokes()) {
        // The dereference relies on strokeOfText() accepting every text that offeredStrokes()
        // makes.
        stroke_->addItem(strokeArrows(*strokeOfText(stroke)), QString::fromStdString(stroke));
    }
    defaults_ = new QPushButton("恢复默认", this);
    defaults_->setGeometry(400, 68, 100, 26);

    superDrag_ = new QCheckBox("超级拖拽：把链接、图片或文字拖到网页上打开", this);
    superDrag_->setGeometry(16, 162, 330, 22);
    dragPlace_ = new QComboBox(this);
    dragPlace_->setGeometry(360, 161, 140, 24);
    dragPlace_->addItems({"在后台打开", "在前台打开"});

    // The stored values are put into the boxes before their signals are connected, so opening the
    // page writes nothing back.
    Preferences kept(settings_);
    superDrag_->setChecked(kept.get(preferences::kSuperDrag));
    dragPlace_->setCurrentIndex(kept.get(preferences::kSuperDragInFront) ? 1 : 0);
    dragPlace_->setEnabled(superDrag_->isChecked());
    connect(superDrag_, &QCheckBox::toggled, this, [this](bool on) {
        Preferences(settings_).set(preferences::kSuperDrag, on);
        dragPlace_->setEnabled(on);
    });
    connect(dragPlace_, &QComboBox::currentIndexChanged, this, [this](int index) {
        Preferences(settings_).set(preferences::kSuperDragInFront, index == 1);
    });
    enabled_->setChecked(kept.get(preferences::kMouseGestures));
    connect(enabled_, &QCheckBox::toggled, this,
            [this](bool on) { Preferences(settings_).set(preferences::kMouseGestures, on); });
    connect(commands_, &QTreeWidget::currentItemChanged, this, [this] {
        if (filling_ || commands_->currentItem() == nullptr) {
            return;
        }
        const GestureTable table(Preferences(settings_).get(preferences::kGestureStrokes));
        const auto stroke = table.strokeOf(
            commands_->currentItem()->data(0, Qt::UserRole).toString().toStdString());
        // Setting the index emits currentIndexChanged, which runs choose(); the flag makes it
        // return instead of storing the stroke just read.
        filling_ = true;
        // findData() gives -1 for a stroke the box does not offer, such as one of three
        // directions; the box then shows its first entry, though the command keeps its stroke.
        stroke_->setCurrentIndex(std::max(
            0, stroke_->findData(QString::fromStdString(stroke ? strokeText(*stroke) : ""))));
        filling_ = false;
    });
    connect(stroke_, &QComboBox::currentIndexChanged, this, &GestureSettingsPage::choose);
    connect(defaults_, &QPushButton::clicked, this, [this] {
        Preferences(settings_).reset(preferences::kGestureStrokes);
        fill();
    });
    // Comes after the connections, because selecting a row in fill() is what first sets the stroke
    // box.
    fill();
}

void GestureSettingsPage::fill() {
    filling_ = true;
    // The row is remembered by index, since clear() deletes the items. With no current item the
    // index is -1, and the first row is taken.
    const int current = std::max(0, commands_->indexOfTopLevelItem(commands_->currentItem()));
    commands_->clear();
    const GestureTable table(Preferences(settings_).get(preferences::kGestureStrokes));
    for (const GestureCommand& command : gestureCommands()) {
        const auto stroke = table.strokeOf(command.name);
        auto* item =
            new QTreeWidgetItem(commands_, {QString::fromUtf8(command.label),
                                            stroke ? strokeArrows(*stroke) : QStringLiteral("无")});
        // The command's name travels with the row as its key; the visible label is never used for
        // lookup.
        item->setData(
            0, Qt::UserRole,
            QString::fromUtf8(command.name.data(), static_cast<qsizetype>(command.name.size())));
    }
    // Lowered before the selection, not after: the selection handler must run here to bring the
    // stroke box in line with the refilled list.
    filling_ = false;
    commands_->setCurrentItem(commands_->topLevelItem(current));
}

void GestureSettingsPage::choose(int index) {
    if (filling_ || commands_->currentItem() == nullptr || index < 0) {
        return;
    }
    GestureTable table(Preferences(settings_).get(preferences::kGestureStrokes));
    const std::string text = stroke_->itemData(index).toString().toStdString();
    // Giving "L" to forward takes it from back, and the overrides become "back=;forward=L".
    table.setStroke(commands_->currentItem()->data(0, Qt::UserRole).toString().toStdString(),
                    text.empty() ? std::nullopt : strokeOfText(text));
    const std::string overrides = table.overrides();
    Preferences kept(settings_);
    // With every command at its default the preference is reset rather than stored as an empty
    // text.
    if (overrides.empty()) {
        kept.reset(preferences::kGestureStrokes);
    } else {
        kept.set(preferences::kGestureStrokes, overrides);
    }
    // The whole list is refilled because the change may also have cleared another command's row.
    fill();
}

}  // namespace tarvel
