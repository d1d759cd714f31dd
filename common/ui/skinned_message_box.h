#pragma once

#include <QStringList>

#include "common/ui/skinned_window.h"

namespace tarvel::ui {

// The skin's message box: a caption, a text and buttons in the given order. ask() returns
// the index of the button chosen, or -1 when the box was closed without one.
class SkinnedMessageBox : public SkinnedWindow {
    Q_OBJECT
public:
    SkinnedMessageBox(const QString& caption, const QString& text, const QStringList& buttons,
                      QWidget* owner = nullptr);

    static int ask(const QString& caption, const QString& text, const QStringList& buttons,
                   QWidget* owner = nullptr);
};

}  // namespace tarvel::ui
