/*
 * Tests the notice checks from the fetched number to the opened page. A loopback server supplies
 * the number, noticeCheck shows a message box when it is high enough, a timer clicks the box, and
 * a URL handler records the page instead of opening it. Further tests compare the compiled notice
 * texts with their plain form, run the whole sequence with a recording plug-in, and show a box
 * from a worker thread. The boxes wait for an answer, so a timer must be running before a check
 * that may show one.
 */
#include "browser/plugins/background_checks.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <fstream>
#include <thread>

#include "common/crypto/text_cipher.h"
#include "common/ui/plain_message_box.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace tarvel {
namespace {

// Receives the addresses given to QDesktopServices. The handler is called by the slot's name,
// "open", so the slot's name, Q_OBJECT and the moc include at the end of the file must stay in
// step.
class OpenedAddresses : public QObject {
    Q_OBJECT
public:
    std::vector<QString> opened;
public slots:
    void open(const QUrl& url) { opened.push_back(url.toString()); }
};

// Looks through the application's widgets, so it belongs on the GUI thread. It returns null while
// no box is shown, and the timers below then simply wait for their next turn.
QMessageBox* visibleBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

// Answers every message box that shows up with one button and remembers what it said.
class BoxAnswerer {
public:
    // The caller is held up while a box is open, so the answer has to come from a timer that the
    // box's own event loop serves. The text is noted before the click, which closes the box.
    explicit BoxAnswerer(QMessageBox::StandardButton answer) {
        QObject::connect(&timer_, &QTimer::timeout, [this, answer] {
            if (QMessageBox* box = visibleBox()) {
                seen.push_back(box->windowTitle() + "|" + box->text());
                box->button(answer)->click();
            }
        });
        timer_.start(20);
    }
    std::vector<QString> seen;

private:
    QTimer timer_;
};

class NoticeCheckTest : public testing::Test {
protected:
    void SetUp() override {
        // The handler reads the number anew for each request, so a test can change it between
        // checks without restarting the server.
        server.server().Get("/n.txt", [this](const auto&, auto& response) {
            response.set_content(number, "text/plain");
        });
        server.start();
        QDesktopServices::setUrlHandler("http", &opened, "open");
    }
    // The handler is registered for the whole process while its receiver belongs to this fixture,
    // so it must be taken out before the fixture goes.
    void TearDown() override { QDesktopServices::unsetUrlHandler("http"); }

    void check(NoticeKind kind, std::string_view address = {}) {
        const std::string plainAddress = server.url("/n.txt");
        // When no address is given, the view passed on points into the temporary enciphered
        // string, which lives until the call returns. Storing that view in a variable first would
        // leave it dangling.
        noticeCheck(address.empty() ? encipherText(plainAddress, kNoticeKey) : address,
                    encipherText("有新通知", kNoticeKey), kind,
                    encipherText("http://notice.example/page", kNoticeKey));
        QCoreApplication::processEvents();
    }

    test::LoopbackServer server;
    std::string number;
    OpenedAddresses opened;
};

TEST_F(NoticeCheckTest, NumbersUpToTwoStaySilent) {
    BoxAnswerer answerer(QMessageBox::Yes);
    // The byte-order mark before the 9 keeps it from being read as a number. The literal is split
    // because a hex escape takes in every hex digit that follows, so "\xBF9" would be one escape.
    for (const char* text : {"2", "", "abc",
                             "\xEF\xBB\xBF"
                             "9",
                             "-5"}) {
        number = text;
        check(NoticeKind::Question);
        check(NoticeKind::Information);
    }
    EXPECT_TRUE(answerer.seen.empty());
    EXPECT_TRUE(opened.opened.empty());
}

TEST_F(NoticeCheckTest, QuestionOpensThePageOnlyOnYes) {
    number = "3";
    {
        // The inner scope ends this answerer and its timer before the next one starts; otherwise
        // both would compete to answer the second box.
        BoxAnswerer no(QMessageBox::No);
        check(NoticeKind::Question);
        EXPECT_EQ(no.seen, std::vector<QString>{"信息：|有新通知"});
        EXPECT_TRUE(opened.opened.empty());
    }
    BoxAnswerer yes(QMessageBox::Yes);
    check(NoticeKind::Question);
    EXPECT_EQ(opened.opened, std::vector<QString>{"http://notice.example/page"});
}

TEST_F(NoticeCheckTest, InformationOpensThePageOnceClosed) {
    // Text after the leading digits is ignored: this reads as 12, which is above 2.
    number = "12 个";
    BoxAnswerer ok(QMessageBox::Ok);
    check(NoticeKind::Information);
    EXPECT_EQ(ok.seen, std::vector<QString>{"信息：|有新通知"});
    EXPECT_EQ(opened.opened, std::vector<QString>{"http://notice.example/page"});
}

TEST_F(NoticeCheckTest, AlteredCipherTextReadsNothing) {
    number = "9";
    BoxAnswerer ok(QMessageBox::Ok);
    std::string address = encipherText(server.url("/n.txt"), kNoticeKey);
    // Swaps the last character for one that is sure to differ, even when it was already an "A".
    address.back() = address.back() == 'A' ? 'B' : 'A';
    check(NoticeKind::Information, address);
    EXPECT_TRUE(ok.seen.empty());
}

// The five texts the browser is built with decipher under the compiled key to what they were
// made from, and nothing else: a changed key or a damaged constant would otherwise go unseen.
TEST(CompiledNotices, DecipherUnderTheNoticeKey) {
    const NoticeTexts& notices = compiledNotices();
    const std::pair<std::string_view, std::string> texts[] = {
        {notices.firstAddress, "http://www.zelqvod.com/tarvel/gg1.txt"},
        {notices.secondAddress, "http://www.zelqvod.com/tarvel/gg2.txt"},
        {notices.page, "http://www.zelqvod.com/tarvel/"},
        {notices.firstMessage, "Tarvel浏览器有新版本发布，是否前往下载？"},
        {notices.secondMessage, "Tarvel浏览器发布了重要通知，请前往查看。"},
    };
    for (const auto& [enciphered, plain] : texts) {
        // Checked in both directions: enciphering the plain text must give the very same constant,
        // so the cipher has to be free of any random part. Another key gives empty text.
        EXPECT_EQ(decipherText(enciphered, kNoticeKey), plain);
        EXPECT_EQ(encipherText(plain, kNoticeKey), enciphered) << plain;
        EXPECT_EQ(decipherText(enciphered, "Tv4"), "") << plain;
    }
}

// The checks run in their order: the question, the information once the question is answered,
// then the plug-in's release check and its settings refresh.
TEST_F(NoticeCheckTest, BackgroundChecksRunInOrder) {
    number = "5";
    test::TempDir run;
    std::filesystem::create_directories(run / "plugin");
    std::filesystem::copy_file(RECORDING_LIBRARY, run / "plugin" / "recording_plugin.so");
    const std::string log = (run / "order.txt").string();
    // The plug-in looks up this variable at each call, so it must be set before the checks run.
    // Its lines and the box texts go to the same file, which shows their order across both.
    qputenv("RECORD_FILE", QByteArray::fromStdString(log));
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        if (QMessageBox* box = visibleBox()) {
            // The stream is a temporary that closes at the end of the statement, so the line is in
            // the file before the box is answered and the next check can write.
            std::ofstream(log, std::ios::app) << box->text().toStdString() << "\n";
            // Only the question has a No button. Declining it leaves the information as the one
            // notice that opens the page, hence the single address expected at the end.
            box->button(box->standardButtons().testFlag(QMessageBox::No) ? QMessageBox::No
                                                                         : QMessageBox::Ok)
                ->click();
        }
    });
    answerer.start(20);
    const std::string first = encipherText(server.url("/n.txt"), kNoticeKey);
    const std::string page = encipherText("http://notice.example/page", kNoticeKey);
    const std::string question = encipherText("问题", kNoticeKey);
    const std::string information = encipherText("通知", kNoticeKey);
    // Both notices read the same address, so the number 5 triggers each of them.
    runBackgroundChecks(run.path(), PluginChoice{true, "recording_plugin.so"},
                        NoticeTexts{first, first, page, question, information});
    qunsetenv("RECORD_FILE");
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"问题", "通知", "jcgs", "jcpzxgx"}));
    EXPECT_EQ(opened.opened, std::vector<QString>{"http://notice.example/page"});
}

TEST(PlainMessageBox, FromAWorkerOnlyTheWorkerWaits) {
    // The box runs in an event loop of its own on this thread; a timer answers it there.
    Qt::WindowModality modality = Qt::ApplicationModal;
    BoxAnswerer answerer(QMessageBox::Yes);
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (QMessageBox* box = visibleBox()) {
            modality = box->windowModality();
        }
    });
    // Looks more often than the answerer's 20 ms, to see the box before it is clicked away. The
    // modality starts at a value the last check rejects, so a box never seen fails the test.
    look.start(5);
    std::atomic<bool> done{false};
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    std::thread worker([&] {
        // The answer is written before the flag is set and read only after the join, so it needs
        // no lock of its own.
        answer = ui::showPlainMessageBox("来自后台", "信息：", QMessageBox::Yes | QMessageBox::No);
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
    // This thread has to keep handling events, since the worker's box is shown and answered here.
    while (!done && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    worker.join();
    EXPECT_EQ(answer, QMessageBox::Yes);
    EXPECT_EQ(answerer.seen, std::vector<QString>{"信息：|来自后台"});
    EXPECT_EQ(modality, Qt::NonModal);  // the program's windows stay usable meanwhile
}

}  // namespace
}  // namespace tarvel

#include "background_checks_test.moc"
