// The downloads list on the real engine: after the designed save-as step every download is
// listed, can be paused, resumed, cancelled and retried, and the list outlives the run.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <fstream>
#include <optional>

#include "browser/downloads/downloads_list.h"
#include "browser/downloads/downloads_window.h"
#include "browser/engine/engine.h"
#include "tests/e2e/browser_fixture.h"

namespace tarvel::test {
namespace {

class DownloadsE2E : public KeyboardE2E {
protected:
    // Answers the save-as chooser with target, as a user would.
    void answerSaveAs(const std::filesystem::path& target) { browser.answerSaveAs(target); }
    DownloadsList& list() { return browser.window()->downloads(); }
    // The newest download's state; none while the list is empty.
    std::optional<DownloadState> stateOfNewest() {
        return list().entries().empty() ? std::nullopt
                                        : std::make_optional(list().entries().front().state);
    }
    bool sameBytes(const std::filesystem::path& file, const std::string& bytes) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {}) == bytes;
    }
};

TEST_F(DownloadsE2E, PauseResumeCancelRetryAndTheListOutlivesTheRun) {
    std::string bytes;
    for (int i = 0; i < 40 * 64 * 1024; ++i) {
        bytes.push_back(static_cast<char>(i * 13 % 251));
    }
    browser.slowDownload("/slow.bin", bytes, 60);
    const std::filesystem::path target = browser.runDirectory() / "saved" / "slow.bin";
    std::filesystem::create_directories(target.parent_path());
    answerSaveAs(target);
    browser.runScript(browser.currentBrowser(), "location.href = '/slow.bin'");
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return stateOfNewest() == DownloadState::Running; }));
    browser.stopAnsweringSaveAs();
    const std::int64_t first = list().entries().front().row;
    EXPECT_EQ(list().entries().front().path, QString::fromStdString(target.string()));

    // 下载 lists it while it runs; pause and resume. (The designed progress window of the
    // download has the keyboard: the main window takes it back first.)
    browser.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(browser.window()));
    press(Qt::Key_J, Qt::ControlModifier);
    auto* window = browser.window()->findChild<DownloadsWindow*>();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->table()->topLevelItemCount(), 1);
    window->selectRow(first);
    window->pauseOrResume();
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return stateOfNewest() == DownloadState::Paused; }));
    EXPECT_EQ(window->table()->topLevelItem(0)->text(5), "已暂停");
    window->pauseOrResume();
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return stateOfNewest() == DownloadState::Running; }));

    // Cancelled, then retried into the same file without asking again.
    window->cancel();
    ASSERT_TRUE(
        BrowserHarness::waitFor([&] { return stateOfNewest() == DownloadState::Cancelled; }));
    window->retry();
    ASSERT_TRUE(BrowserHarness::waitFor(
        [&] { return !list().entries().empty() && list().entries().front().row != first; }));
    ASSERT_TRUE(
        BrowserHarness::waitFor([&] { return stateOfNewest() == DownloadState::Done; }, 30000));
    EXPECT_TRUE(sameBytes(target, bytes));
    ASSERT_EQ(list().entries().size(), 1u);

    browser.restart();
    ASSERT_EQ(browser.window()->downloads().entries().size(), 1u);
    EXPECT_EQ(browser.window()->downloads().entries().front().state, DownloadState::Done);
    EXPECT_EQ(browser.window()->downloads().entries().front().path,
              QString::fromStdString(target.string()));
}

// A server that breaks off a download halfway: the download ends 已中断 in one row with 重试,
// the save-as step is not asked again, and the toolbar's mark goes (the engine's restarts of
// it asked again and added a row each time).
TEST_F(DownloadsE2E, ADownloadBrokenOffEndsInterruptedWithoutAskingAgain) {
    browser.cutDownload("/cut.bin", 20 * 1024 * 1024, 2 * 1024 * 1024);
    const std::filesystem::path target = browser.runDirectory() / "saved" / "cut.bin";
    std::filesystem::create_directories(target.parent_path());
    int asked = 0;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            ++asked;
            dialog->setDirectory(QString::fromStdString(target.parent_path().string()));
            if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) {
                name->setText("cut.bin");
            }
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    answering.start(100);
    browser.runScript(browser.currentBrowser(), "location.href = '/cut.bin'");
    ASSERT_TRUE(
        BrowserHarness::waitFor([&] { return stateOfNewest() == DownloadState::Interrupted; }));
    // The engine tells of the interruption once its own attempts to resume are over: each came
    // to the server first (and, to the browser, as the same download asking again).
    EXPECT_GT(requestsFor("/cut.bin"), 1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(list().entries().size(), 1u);
    EXPECT_EQ(stateOfNewest(), DownloadState::Interrupted);
    EXPECT_TRUE(BrowserHarness::waitFor([&] {
        auto* mark = browser.window()->findChild<QToolButton*>("downloadsMark");
        return mark == nullptr || !mark->isVisible();
    }));
}

}  // namespace
}  // namespace tarvel::test
