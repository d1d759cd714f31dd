#pragma once

#include <QWidget>

class QCheckBox;
class QKeySequenceEdit;
class QLabel;
class QPushButton;

namespace tarvel {

class BossKey;
class SiteSettings;

// 设置 → 隐私 → 老板键: on or off, the key (pressed into the box), and whether the desktop gave
// it to us; when another program holds it, says so and offers a free one.
class BossKeySettings : public QWidget {
    Q_OBJECT
public:
    BossKeySettings(BossKey& bossKey, SiteSettings& settings, QWidget* parent = nullptr);

    QCheckBox* enabledBox() const { return enabled_; }
    QKeySequenceEdit* keyBox() const { return keyBox_; }
    QLabel* status() const { return status_; }
    // Shown when the key is taken: 改用 <a free key>.
    QPushButton* offer() const { return offer_; }

    // Takes a key: kept, grabbed, and what became of it shown.
    void useKey(const QString& key);

private:
    void apply();

    BossKey& bossKey_;
    SiteSettings& settings_;
    QCheckBox* enabled_;
    QKeySequenceEdit* keyBox_;
    QLabel* status_;
    QPushButton* offer_;
    QString offered_;
};

}  // namespace tarvel
