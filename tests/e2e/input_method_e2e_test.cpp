// Chinese typed through a real input method (fcitx5 with pinyin, started beside the test by
// tests/support/with-fcitx5), with keys sent through the X server as a keyboard sends them.
#include <QInputMethodEvent>
#include <QListWidget>
#include <QProcess>
#include <functional>

#include "browser/history/history_store.h"
#include "browser/history/pinyin.h"
#include "browser/shell/suggestion_popup.h"
#include "common/ui/edit_box.h"
#include "tests/e2e/browser_fixture.h"

namespace tarvel::test {
namespace {

bool run(const QString& program, const QStringList& arguments, QString* output = nullptr) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit) {
        return false;
    }
    if (output != nullptr) {
        *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
    return process.exitCode() == 0;
}

// Shows each event of a widget to see, as long as it lives.
class EventWatch : public QObject {
public:
    EventWatch(QObject* watched, std::function<void(QEvent*)> see) : see_(std::move(see)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        see_(event);
        return false;
    }

private:
    std::function<void(QEvent*)> see_;
};

// tianqi and a space commit 天气 over the rows the empty box had: the list answers 天气.
TEST_F(BrowserE2E, PinyinCommittedByFcitx5IsSuggestedFor) {
    if (qgetenv("QT_IM_MODULE") != "fcitx" || !run("fcitx5-remote", {})) {
        GTEST_SKIP() << "fcitx5 is not running here";
    }
    browser.page("/weather", titled("天气预报"));
    startAt("/home");
    HistoryEntry weather{browser.url("/weather"), "天气预报", {}};
    weather.initials = pinyinInitials(weather.title);
    browser.history().recordVisit(weather);
    browser.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(browser.window()));
    ui::EditBox* box = toolbar().addressBox();
    box->setFocus();
    box->clear();
    SuggestionPopup& popup = browser.window()->suggestions();
    QListWidget* list = popup.list();

    ASSERT_TRUE(run("xdotool", {"key", "BackSpace"}));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return popup.isVisible() && list->count() == 2; }));

    // Pinyin on for the box, then the syllables: nothing is committed yet.
    QString state;
    ASSERT_TRUE(BrowserHarness::waitFor([&] {
        run("fcitx5-remote", {"-o"});
        return run("fcitx5-remote", {}, &state) && state == "2";
    })) << state.toStdString();
    // The syllables held by the input method, to its last key: what it shows the box as being
    // typed (or, were the keys to pass it by, what the box took).
    QString composing;
    EventWatch watch(box, [&](QEvent* event) {
        if (event->type() == QEvent::InputMethod) {
            composing = static_cast<QInputMethodEvent*>(event)->preeditString();
        }
    });
    ASSERT_TRUE(run("xdotool", {"type", "--delay", "30", "tianqi"}));
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        return QString(composing).remove(' ').remove('\'') == "tianqi" || !box->text().isEmpty();
    })) << composing.toStdString();
    EXPECT_EQ(box->text(), "");
    ASSERT_TRUE(run("xdotool", {"key", "space"}));
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return box->text() == "天气"; }))
        << box->text().toStdString();
    ASSERT_TRUE(BrowserHarness::waitFor(
        [&] { return !browser.window()->suggestionsPending() && list->count() == 1; }));
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(list->item(0)->text(),
              QString::fromStdString(browser.url("/weather")) + " - 天气预报");
}

}  // namespace
}  // namespace tarvel::test
