// 设置 → 清空缓存 on the real engine: what it empties and what it keeps.
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <atomic>

#include "browser/settings/settings_window.h"
#include "common/ui/image_button.h"
#include "common/ui/skinned_message_box.h"
#include "tests/e2e/browser_fixture.h"
#include "tests/support/loopback_server.h"

namespace tarvel::test {
namespace {

class CacheClearingE2E : public BrowserE2E {
protected:
    void SetUp() override {
        // A page whose picture may be kept an hour, which leaves a cookie for a day once the
        // picture is in; and a page that shows the cookies it is sent.
        site_.server().Get("/kept", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(titled("载入中",
                                        "<img src='/picture.svg' onload=\""
                                        "document.cookie='k=kept1; max-age=86400';"
                                        "document.title='已载入'\">"),
                                 "text/html; charset=utf-8");
        });
        site_.server().Get("/picture.svg", [this](const httplib::Request&,
                                                  httplib::Response& response) {
            ++pictures_;
            response.set_header("Cache-Control", "max-age=3600");
            response.set_content("<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>",
                                 "image/svg+xml");
        });
        site_.server().Get("/cookie", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(titled("cookie",
                                        "<script>document.title=document.cookie||'无';"
                                        "</script>"),
                                 "text/html; charset=utf-8");
        });
        site_.start();
        startAt("/a");
    }

    bool shows(const std::string& address, const QString& title) {
        browser.window()->commands().loadInCurrentTab(QString::fromStdString(address));
        return BrowserHarness::waitFor(
            [&] { return browser.window()->tabs().tabText(1, 2) == title && !loading(1); });
    }

    // 设置 → 清空缓存 → 否, as the user clicks them, and the message's OK: what the boxes said.
    QStringList clearTheCache() {
        QStringList said;
        bool clicked = false;
        SettingsWindow* settings = nullptr;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible()) {
                    continue;
                }
                if (auto* box = qobject_cast<ui::SkinnedMessageBox*>(w)) {
                    said << box->windowTitle();
                    box->findChildren<QPushButton*>().at(0)->click();  // 否(&N)
                    return;
                }
                if (auto* plain = qobject_cast<QMessageBox*>(w)) {
                    said << plain->text();
                    plain->button(QMessageBox::Ok)->click();
                    return;
                }
            }
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* window = qobject_cast<SettingsWindow*>(w);
                    window && window->isVisible()) {
                    settings = window;
                }
            }
            if (settings == nullptr) {
                return;
            }
            if (!clicked) {
                clicked = true;
                for (QPushButton* button : settings->findChildren<QPushButton*>()) {
                    if (button->text() == "清空缓存") {  // from the event loop, as a click comes
                        QMetaObject::invokeMethod(button, &QPushButton::click,
                                                  Qt::QueuedConnection);
                    }
                }
            } else if (said.size() == 2) {
                settings->close();
            }
        });
        user.start(30);
        QTest::mouseClick(toolbar().settingsButton(), Qt::LeftButton);  // returns once closed
        return said;
    }

    LoopbackServer site_;
    std::atomic<int> pictures_{0};
};

// 否 empties the engine's HTTP cache (the picture is asked for again) and keeps the cookies (the
// file, and the cookie the site left), saying 清理完毕 once the engine is done.
TEST_F(CacheClearingE2E, NoEmptiesTheCacheAndKeepsTheCookies) {
    ASSERT_TRUE(shows(site_.url("/kept"), "已载入"));
    ASSERT_TRUE(shows(browser.url("/a"), "页面A"));
    ASSERT_TRUE(shows(site_.url("/kept"), "已载入"));
    ASSERT_EQ(pictures_, 1);  // the second time from the cache
    // The engine has written its cookies (within half a minute of a change, or as it quits).
    const auto userdata = browser.runDirectory() / "Userdata";
    ASSERT_TRUE(BrowserHarness::waitFor(
        [&] { return std::filesystem::exists(userdata / "Cookies"); }, 60000));

    EXPECT_EQ(clearTheCache(), QStringList({"提示：", "清理完毕"}));

    EXPECT_TRUE(std::filesystem::exists(userdata / "Cookies"));
    EXPECT_TRUE(std::filesystem::exists(userdata / "Cache"));
    ASSERT_TRUE(shows(site_.url("/cookie"), "k=kept1"));
    ASSERT_TRUE(shows(site_.url("/kept"), "已载入"));
    EXPECT_EQ(pictures_, 2);  // the cache no longer held it
}

}  // namespace
}  // namespace tarvel::test
