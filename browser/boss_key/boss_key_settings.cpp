/*
 * Lets the user switch the hide-everything key on or off, choose it and see whether the grab
 * worked. The controls write to the preferences first and then call apply(), which reads them
 * back, hands the key to BossKey and shows the result. The stored preferences are thus the one
 * source for what is grabbed.
 */
#include "browser/boss_key/boss_key_settings.h"

#include <QCheckBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>

#include "browser/boss_key/boss_key.h"
#include "browser/site_settings/preferences.h"

namespace tarvel {

BossKeySettings::BossKeySettings(BossKey& bossKey, SiteSettings& settings, QWidget* parent)
    : QWidget(parent), bossKey_(bossKey), settings_(settings) {
    enabled_ = new QCheckBox("老板键：一键隐藏全部窗口并静音，再按一次恢复原样", this);
    enabled_->setGeometry(0, 0, 420, 22);
    keyBox_ = new QKeySequenceEdit(this);
    keyBox_->setGeometry(18, 26, 140, 24);
    status_ = new QLabel(this);
    status_->setGeometry(168, 26, 300, 24);
    offer_ = new QPushButton(this);
    offer_->setGeometry(18, 54, 160, 26);
    offer_->hide();

    // The kept values go in before the signals are connected, so filling the controls does not
    // write them back.
    const Preferences kept(settings_);
    enabled_->setChecked(kept.get(preferences::kBossKeyOn));
    keyBox_->setKeySequence(QKeySequence::fromString(
        QString::fromStdString(kept.get(preferences::kBossKey)), QKeySequence::PortableText));
    keyBox_->setEnabled(enabled_->isChecked());
    connect(enabled_, &QCheckBox::toggled, this, [this](bool on) {
        Preferences(settings_).set(preferences::kBossKeyOn, on);
        keyBox_->setEnabled(on);
        apply();
    });
    connect(keyBox_, &QKeySequenceEdit::editingFinished, this, [this] {
        // One key with its modifiers: the first of what was pressed.
        const QKeySequence pressed = keyBox_->keySequence();
        // An emptied box is ignored: the kept key stays in force.
        if (!pressed.isEmpty()) {
            useKey(QKeySequence(pressed[0]).toString(QKeySequence::PortableText));
        }
    });
    connect(offer_, &QPushButton::clicked, this, [this] { useKey(offered_); });
    // Building this widget also sets the key on bossKey_, beyond showing its state.
    apply();
}

void BossKeySettings::useKey(const QString& key) {
    // Stored before apply(), which takes the key from the preferences and not from the box.
    Preferences(settings_).set(preferences::kBossKey, key.toStdString());
    // The box shows what was kept: after pressing Ctrl+A, Ctrl+B it is cut back to Ctrl+A.
    keyBox_->setKeySequence(QKeySequence::fromString(key, QKeySequence::PortableText));
    apply();
}

void BossKeySettings::apply() {
    const Preferences kept(settings_);
    const QString key = QString::fromStdString(kept.get(preferences::kBossKey));
    // An offer from an earlier try goes first; only the taken case below shows one again.
    offer_->hide();
    if (!kept.get(preferences::kBossKeyOn)) {
        // An empty key releases the grab, while the chosen key stays in the preferences for the
        // next time it is switched on.
        bossKey_.setKey(QString());
        status_->setText("未启用");
        return;
    }
    switch (bossKey_.setKey(key)) {
        case ui::GlobalHotKey::Grab::Done:
            status_->setText("已启用");
            break;
        case ui::GlobalHotKey::Grab::Taken:
            status_->setText(key + " 已被其他程序占用");
            // freeKey() sets the refused key again before it returns, so nothing changes until the
            // offer is clicked; offered_ holds the key for that click.
            offered_ = bossKey_.freeKey();
            if (!offered_.isEmpty()) {
                offer_->setText("改用 " + offered_);
                offer_->show();
            }
            break;
        case ui::GlobalHotKey::Grab::Unavailable:
            status_->setText("此桌面不支持该按键");
            break;
    }
}

}  // namespace tarvel
