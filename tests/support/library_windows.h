#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QString>
#include <QWidget>

namespace tarvel::test {

// A loaded library's windows are classes of its own copy of the code: they are found by their
// class names, and their commands by their menu items' texts.
inline QWidget* shownWindow(const char* className) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && QString(widget->metaObject()->className()) == className) {
            return widget;
        }
    }
    return nullptr;
}

inline void triggerMenuItem(QWidget* window, const QString& item) {
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->text() == item) {
            action->trigger();
            return;
        }
    }
    ADD_FAILURE() << "no menu item " << item.toStdString();
}

}  // namespace tarvel::test
