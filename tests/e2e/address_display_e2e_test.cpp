// A hostile page's links, on the real engine: no user-info or turning character dresses the
// address box, the link bubble or the suggestions as another site, and a link followed once
// fills nothing into a bank's address typed afterwards.
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <mutex>

#include "browser/shell/address_suggestions.h"
#include "browser/shell/link_bubble.h"
#include "browser/shell/suggestion_popup.h"
#include "common/ui/edit_box.h"
#include "tests/e2e/browser_fixture.h"
#include "tests/support/https_server.h"

namespace tarvel::test {
namespace {

class AddressDisplayE2E : public KeyboardE2E {
protected:
    void SetUp() override {
        // Read as the engine starts, once in the test's process: the server's own certificate
        // is taken, so the page shows with the lock as a real site's would.
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--ignore-certificate-errors");
        https.server().Get(
            ".*", [this](const httplib::Request& request, httplib::Response& response) {
                std::lock_guard lock(mutex);
                // The page the turned link leads to has no title: its tab is named by its
                // address.
                response.set_content(request.path == "/start" ? start
                                     : request.path == "/"    ? std::string("<p>工行</p>")
                                                              : titled("中国工商银行"),
                                     "text/html; charset=utf-8");
            });
        https.start();
        // Links whose user-info passes for a bank: turned around by a right-to-left override,
        // and long enough to push the host out of the bubble.
        origin = https.url("", "evil.localhost");
        turned = "https://%E2%80%AEmoc.cbci.www@" + origin.substr(8) + "/";
        longer = "https://www.icbc.com.cn.personal." + std::string(300, 'x') + "@" +
                 origin.substr(8) + "/bank";
        {
            std::lock_guard lock(mutex);
            start = titled("工行", "<a id='turned' href='" + turned +
                                       "' style='display:block;height:40px'>工行</a><a "
                                       "id='long' href='" +
                                       longer + "' style='display:block;height:40px'>网银</a>");
        }
        KeyboardE2E::SetUp();
    }

    // The current tab's page is at path of the hostile server, and loaded.
    bool shows(const std::string& path) {
        return BrowserHarness::waitFor([&] {
            const QUrl page(browser.window()->tabs().tabText(strip().currentIndex(), 1));
            return page.host() == "evil.localhost" && page.path() == QString::fromStdString(path) &&
                   !loading(strip().currentIndex());
        });
    }
    bool recorded(const std::string& address) {
        return BrowserHarness::waitFor([&] {
            const auto rows = browser.history().rows();
            return std::any_of(rows.begin(), rows.end(), [&](const HistoryRow& row) {
                return QUrl(QString::fromStdString(row.url)) ==
                       QUrl(QString::fromStdString(address));
            });
        });
    }
    ui::EditBox* box() { return toolbar().addressBox(); }

    HttpsServer https{HttpsServer::Kind::SelfSigned, "DNS:evil.localhost,IP:127.0.0.1"};
    std::mutex mutex;
    std::string start;
    std::string origin;
    std::string turned;
    std::string longer;
};

TEST_F(AddressDisplayE2E, ALinksUserInfoDressesNothingAndFillsNothingIn) {
    browser.window()->commands().loadInCurrentTab(QString::fromStdString(origin + "/start"));
    ASSERT_TRUE(shows("/start"));
    const QString host = QString::fromStdString(origin);

    // The bubble names the real host, first and whole.
    const LinkBubble& bubble = browser.window()->linkBubble();
    hover("turned");
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return bubble.isVisible(); }));
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return bubble.text() == host + "/"; }))
        << bubble.text().toStdString();
    hover("long");
    EXPECT_TRUE(BrowserHarness::waitFor([&] { return bubble.text() == host + "/bank"; }))
        << bubble.text().toStdString();

    // Followed: the box shows the host, not what the user-info says; what is copied from it
    // is the address itself.
    click("turned");
    ASSERT_TRUE(shows("/"));
    EXPECT_EQ(box()->text(), host + "/");
    EXPECT_FALSE(box()->text().contains(QChar(0x202E)));
    const int tab = strip().currentIndex();
    ASSERT_TRUE(BrowserHarness::waitFor([&] { return strip().caption(tab).contains("evil"); }))
        << strip().caption(tab).toStdString();
    EXPECT_FALSE(strip().caption(tab).contains("moc.cbci")) << strip().caption(tab).toStdString();
    box()->setFocus();
    box()->selectAll();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(box(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), turned);

    browser.window()->commands().goBack();
    ASSERT_TRUE(shows("/start"));
    click("long");
    ASSERT_TRUE(shows("/bank"));
    EXPECT_EQ(box()->text(), host + "/bank");
    ASSERT_TRUE(recorded(longer));

    // The bank's address typed: the page the link led to is suggested under its own host, and
    // nothing of it is filled in; Enter goes to the bank.
    box()->setFocus();
    box()->clear();
    QTest::keyClicks(box(), "www.icbc.com.cn");
    ASSERT_TRUE(suggestionsCame());
    const AddressSuggestions& suggestions = browser.window()->addressSuggestions();
    EXPECT_EQ(suggestions.completion(), QString());
    EXPECT_EQ(box()->text(), "www.icbc.com.cn");
    const QListWidget* rows = browser.window()->suggestions().list();
    ASSERT_GE(rows->count(), 1);
    EXPECT_EQ(rows->item(0)->text().toStdString(), (host + "/bank - 中国工商银行").toStdString());
    EXPECT_EQ(browser.window()->commands().targetOf(toolbar().addressText()), "www.icbc.com.cn");
}

}  // namespace
}  // namespace tarvel::test
