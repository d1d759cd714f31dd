/*
 * Test doubles for windows that work with the favourites window. One implements FavouritesContext
 * over plain public fields, so a test sets what a window reads and afterwards checks the refreshes
 * and jumps it caused. The other looks through the application's top-level windows on a timer,
 * because a modal box holds up the code that opened it and has to be answered from the event loop.
 */
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <string>
#include <vector>

#include "collect/windows/favourites_context.h"

namespace vuzaziz {

// Stands for the favourites window: where entries go, and what it was asked to do.
class FakeFavouritesWindow : public FavouritesContext {
public:
    std::string currentCategory() const override { return category; }
    std::string currentSection() const override { return section; }
    const FavouriteEntry& originalEntry() const override { return original; }
    void refreshFavouritesWindow() override { ++refreshes; }
    void jumpTo(const std::string& c, const std::string& s, const std::string& t) override {
        // The parts are joined with "/", so 常用类, 新闻 and 新浪 are kept as "常用类/新闻/新浪".
        jumps.push_back(c + "/" + s + "/" + t);
    }

    std::string category = "常用类";
    std::string section = "新闻";
    FavouriteEntry original;
    int refreshes = 0;
    std::vector<std::string> jumps;
};

// Answers plain message boxes with OK and keeps their texts.
class BoxAnswerer {
public:
    BoxAnswerer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    seen.push_back(box->text());
                    box->button(QMessageBox::Ok)->click();
                }
            }
        });
        timer_.start(20);
    }
    std::vector<QString> seen;

private:
    QTimer timer_;
};

}  // namespace vuzaziz
