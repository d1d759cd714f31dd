#include "common/ui/out_of_sight.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "common/ui/plain_message_box.h"

namespace tarvel::ui {
namespace {

// On the screen: open, and its window shown by the window system.
bool onScreen(const QWidget& window) {
    return window.isVisible() && window.windowHandle() != nullptr &&
           window.windowHandle()->isVisible();
}

// While out of sight, windows shown stay open but off the screen, a dialog waiting in a loop
// of its own included (it is not cancelled), one closed meanwhile stays closed, and what waits
// runs; all of it once the program is back.
TEST(OutOfSight, WhatComesMeanwhileWaitsForTheProgramToBeBack) {
    OutOfSight& sight = OutOfSight::instance();
    sight.setActive(true);
    QWidget window;
    window.show();
    QWidget closed;
    closed.show();
    closed.hide();
    QFileDialog chooser(nullptr, "另存为");
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setWindowModality(Qt::ApplicationModal);
    bool finished = false;
    QObject::connect(&chooser, &QDialog::finished, [&] { finished = true; });
    chooser.show();
    QObject context;
    auto gone = std::make_unique<QObject>();
    int ran = 0;
    sight.whenInSight(&context, [&] { ++ran; });
    sight.whenInSight(gone.get(), [&] { ran += 10; });
    gone.reset();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(onScreen(window));
    EXPECT_FALSE(onScreen(chooser));
    EXPECT_EQ(ran, 0);

    sight.setActive(false);
    EXPECT_TRUE(onScreen(window));
    EXPECT_TRUE(onScreen(chooser));
    EXPECT_FALSE(finished);
    EXPECT_FALSE(closed.isVisible());
    EXPECT_EQ(ran, 1);
    int now = 0;
    sight.whenInSight(&context, [&] { ++now; });
    EXPECT_EQ(now, 1);  // in sight: at once
    chooser.reject();
    EXPECT_TRUE(finished);
}

// A dialog shown meanwhile that waits in exec() — as the engine's own file chooser does when a
// page opens one (QWebEnginePage::chooseFiles) — comes back on the screen still waiting: the
// user's answer is its answer, not a cancel the program made on coming back.
TEST(OutOfSight, ADialogWaitingInExecComesBackUncancelled) {
    OutOfSight& sight = OutOfSight::instance();
    sight.setActive(true);
    QFileDialog chooser(nullptr, "打开");
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    bool shownBack = false;
    QTimer::singleShot(0, &chooser, [&] {
        EXPECT_FALSE(onScreen(chooser));
        sight.setActive(false);
        // The user answers once it is on the screen again.
        QTimer::singleShot(0, &chooser, [&] {
            shownBack = onScreen(chooser);
            static_cast<QDialog&>(chooser).done(QDialog::Accepted);
        });
    });
    const int answer = chooser.exec();
    EXPECT_EQ(answer, QDialog::Accepted) << "cancelled as the program came back";
    EXPECT_TRUE(shownBack);
    EXPECT_FALSE(sight.active());
}

// The program's own message box waits in exec() as well: shown meanwhile, it comes back on the
// screen, and the button the user then clicks is its answer.
TEST(OutOfSight, AMessageBoxShownMeanwhileAnswersWithTheUsersButton) {
    OutOfSight& sight = OutOfSight::instance();
    sight.setActive(true);
    bool shownBack = false;
    QTimer::singleShot(0, [&] {
        QMessageBox* box = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* shown = qobject_cast<QMessageBox*>(window); shown && shown->isVisible()) {
                box = shown;
            }
        }
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(onScreen(*box));
        sight.setActive(false);
        QTimer::singleShot(0, box, [&shownBack, box] {
            shownBack = onScreen(*box);
            box->button(QMessageBox::No)->click();
        });
    });
    EXPECT_EQ(showPlainMessageBox("要关闭这个窗口吗？", "提示", QMessageBox::Yes | QMessageBox::No),
              QMessageBox::No)
        << "cancelled as the program came back";
    EXPECT_TRUE(shownBack);
}

// Waiting for the program to be back: returns once it is, or when what it waits for goes.
TEST(OutOfSight, AWaitEndsWhenTheProgramIsBackOrItsObjectGoes) {
    OutOfSight& sight = OutOfSight::instance();
    EXPECT_TRUE(sight.waitUntilInSight(nullptr));
    sight.setActive(true);
    QTimer::singleShot(0, [&] { sight.setActive(false); });
    EXPECT_TRUE(sight.waitUntilInSight(nullptr));
    EXPECT_FALSE(sight.active());

    sight.setActive(true);
    auto* request = new QObject;
    QTimer::singleShot(0, request, [request] { delete request; });
    EXPECT_FALSE(sight.waitUntilInSight(request));
    sight.setActive(false);
}

}  // namespace
}  // namespace tarvel::ui
