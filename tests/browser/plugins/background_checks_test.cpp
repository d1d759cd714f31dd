#include "browser/plugins/background_checks.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <thread>

#include "common/crypto/text_cipher.h"
#include "common/ui/plain_message_box.h"
#include "tests/support/loopback_server.h"

namespace tarvel {
namespace {

class OpenedAddresses : public QObject {
    Q_OBJECT
public:
    std::vector<QString> opened;
public slots:
    void open(const QUrl& url) { opened.push_back(url.toString()); }
};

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
        server.server().Get("/n.txt", [this](const auto&, auto& response) {
            response.set_content(number, "text/plain");
        });
        server.start();
        QDesktopServices::setUrlHandler("http", &opened, "open");
    }
    void TearDown() override { QDesktopServices::unsetUrlHandler("http"); }

    void check(NoticeKind kind, std::string_view address = {}) {
        const std::string plainAddress = server.url("/n.txt");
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
    address.back() = address.back() == 'A' ? 'B' : 'A';
    check(NoticeKind::Information, address);
    EXPECT_TRUE(ok.seen.empty());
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
    look.start(5);
    std::atomic<bool> done{false};
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    std::thread worker([&] {
        answer = ui::showPlainMessageBox("来自后台", "信息：", QMessageBox::Yes | QMessageBox::No);
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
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
