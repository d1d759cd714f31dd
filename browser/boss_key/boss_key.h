#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "common/ui/global_hot_key.h"

class QWidget;

namespace tarvel {

// 老板键: one key, held for the whole desktop, hides every window of the program at once (out
// of the task bar too) and silences its pages; pressed again, brings the windows back where
// they were, as large as they were, the one that had the keyboard in front, and the pages'
// sound as it was. Meanwhile nothing of the program comes on the screen (ui::OutOfSight): what
// would, such as a page's dialog or a new window, comes with the windows.
class BossKey : public QObject {
    Q_OBJECT
public:
    // quiet(true) mutes every page that is not muted already, remembering which;
    // quiet(false) unmutes those.
    explicit BossKey(std::function<void(bool)> quiet, QObject* parent = nullptr);

    // The key as QKeySequence writes it ("Ctrl+`"; empty: none), grabbed for the desktop.
    ui::GlobalHotKey::Grab setKey(const QString& key);
    QString key() const { return key_; }
    ui::GlobalHotKey::Grab state() const { return state_; }
    // A key to offer in place of one another program holds: the first of a few the desktop
    // leaves free, or "" when none is.
    QString freeKey();

    bool windowsHidden() const { return hiding_; }
    // Hides the windows, or brings them back.
    void toggle();

signals:
    void toggled(bool hidden);

private:
    void hideWindows();
    void showWindows();

    struct Hidden {
        QPointer<QWidget> window;
        QByteArray geometry;
    };
    std::function<void(bool)> quiet_;
    ui::GlobalHotKey hotKey_;
    QString key_;
    ui::GlobalHotKey::Grab state_ = ui::GlobalHotKey::Grab::Unavailable;
    std::vector<Hidden> hidden_;
    bool hiding_ = false;
    QPointer<QWidget> active_;
};

}  // namespace tarvel
