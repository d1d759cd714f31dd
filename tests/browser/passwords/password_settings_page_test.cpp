#include "browser/passwords/password_settings_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <fstream>
#include <iterator>

#include "browser/passwords/password_csv.h"
#include "browser/passwords/password_vault.h"
#include "browser/site_settings/preferences.h"
#include "browser/site_settings/site_settings.h"
#include "common/ui/transfer_window.h"
#include "tests/support/open_browser_store.h"
#include "tests/support/temp_dir.h"

namespace tarvel {
namespace {

class PasswordSettingsPageTest : public testing::Test {
protected:
    void SetUp() override {
        vault.withStore([this](PasswordStore* opened) { store = opened; });
        ASSERT_TRUE(QTest::qWaitFor([this] { return store != nullptr; }, 30000));
    }
    // The page, once it has its store.
    std::unique_ptr<PasswordSettingsPage> page() {
        auto made = std::make_unique<PasswordSettingsPage>(vault, settings);
        EXPECT_TRUE(QTest::qWaitFor([&] { return made->isEnabled(); }, 30000));
        return made;
    }
    // What the import of file said when it ended.
    static QString imported(PasswordSettingsPage& shown, const std::filesystem::path& file) {
        ui::TransferWindow* transfer = shown.importFile(QString::fromStdString(file.string()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return transfer->ended(); }, 60000));
        const QString said = transfer->summary();
        transfer->close();
        return said;
    }
    QStringList rows(PasswordSettingsPage& shown) {
        QStringList all;
        for (QTreeWidgetItem* group : {shown.savedGroup(), shown.neverGroup()}) {
            for (int i = 0; i < group->childCount(); ++i) {
                all << group->child(i)->text(0) + " " + group->child(i)->text(1) + " " +
                           group->child(i)->text(2);
            }
        }
        return all;
    }

    test::TempDir dir;
    test::OpenBrowserStore browserStore;
    SiteSettings settings{&browserStore.database()};
    PasswordVault vault{dir.path(), "TarvelTest"};
    PasswordStore* store = nullptr;
};

// A Chromium file imported: new logins kept, a site's user already kept keeps its password, rows
// that are no web logins counted; the list is searched by site and by user name; the export
// (the owner's alone) reads back as what is kept.
TEST_F(PasswordSettingsPageTest, ImportSearchAndExport) {
    store->save("https://a.cn", "zhang", "kept-first");
    const auto file = dir / "Chrome Passwords.csv";
    std::ofstream(file) << "name,url,username,password,note\n"
                           "a.cn,https://a.cn/login,zhang,imported,\n"
                           "b.cn,https://b.cn/,li,pw-b,\n"
                           "c.cn,https://c.cn:8443/x,wang,pw-c,\n"
                           "app,android://k@com.app/,u,p,\n";
    auto shown = page();
    EXPECT_EQ(imported(*shown, file),
              "已导入 2 个密码。1 个网站的同名用户已有密码，保留原密码。1 "
              "行不是网页的登录信息，未导入。");
    EXPECT_EQ(rows(*shown),
              (QStringList{"a.cn zhang ••••••••", "b.cn li ••••••••", "c.cn:8443 wang ••••••••"}));
    EXPECT_EQ(store->loginsFor("https://a.cn").at(0).password, "kept-first");
    EXPECT_EQ(imported(*shown, dir / "missing.csv"),
              "无法读取文件 " + QString::fromStdString((dir / "missing.csv").string()) + "。");

    shown->searchBox()->setText("WANG");
    EXPECT_EQ(rows(*shown), QStringList{"c.cn:8443 wang ••••••••"});
    shown->searchBox()->setText("b.c");
    EXPECT_EQ(rows(*shown), QStringList{"b.cn li ••••••••"});
    shown->searchBox()->clear();

    store->save("https://d.cn", "@SUM(A1)", "=HYPERLINK(\"https://evil.cn\")");
    const auto out = dir / "out.csv";
    ASSERT_TRUE(shown->exportFile(QString::fromStdString(out.string())));
    EXPECT_EQ(std::filesystem::status(out).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::ifstream in(out, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto back = readPasswordsCsv(text);
    ASSERT_EQ(back.logins.size(), 4u);
    EXPECT_EQ(back.logins[1].origin, "https://b.cn");
    EXPECT_EQ(back.logins[1].password, "pw-b");
    // A formula reaches a spreadsheet as text, and Tarvel's import as it was.
    EXPECT_NE(text.find(R"x("'@SUM(A1)","'=HYPERLINK(""https://evil.cn"")")x"), std::string::npos);
    EXPECT_EQ(back.logins[3].username, "@SUM(A1)");
    EXPECT_EQ(back.logins[3].password, "=HYPERLINK(\"https://evil.cn\")");
}

// A password shows only once the user confirms, and hides again; it copies; a login and a site
// never saved for are deleted; the protection is named.
TEST_F(PasswordSettingsPageTest, ShownAfterAskingCopiedAndDeleted) {
    store->save("https://a.cn", "zhang", "secret-a");
    store->addNeverSaved("https://never.cn");
    auto shown = page();
    EXPECT_EQ(shown->protectionLabel()->text(),
              vault.protection() == PasswordVault::Protection::Keyring
                  ? "密码已加密保存，密钥由系统钥匙环保管"
                  : "未受保护：没有系统钥匙环，密钥存放在 cnn 文件夹中");
    EXPECT_EQ(rows(*shown), (QStringList{"a.cn zhang ••••••••", "never.cn  "}));
    QString asked;
    bool answer = false;
    shown->setConfirm([&](const QString& text) {
        asked = text;
        return answer;
    });
    shown->list()->setCurrentItem(shown->savedGroup()->child(0));
    shown->toggleSelectedPassword();
    EXPECT_EQ(asked, "显示 a.cn 上 zhang 的密码？");
    EXPECT_EQ(shown->savedGroup()->child(0)->text(2), "••••••••");
    answer = true;
    shown->toggleSelectedPassword();
    EXPECT_EQ(shown->savedGroup()->child(0)->text(2), "secret-a");
    shown->toggleSelectedPassword();
    EXPECT_EQ(shown->savedGroup()->child(0)->text(2), "••••••••");
    shown->copySelectedPassword();
    EXPECT_EQ(QApplication::clipboard()->text(), "secret-a");

    shown->deleteSelected();
    EXPECT_TRUE(store->all().empty());
    shown->list()->setCurrentItem(shown->neverGroup()->child(0));
    shown->deleteSelected();
    EXPECT_TRUE(store->neverSaved().empty());
    EXPECT_TRUE(rows(*shown).isEmpty());

    shown->offerBox()->setChecked(false);
    EXPECT_FALSE(Preferences(settings).get(preferences::kOfferPasswords));
}

// A file of many rows: read and kept on a thread of its own while the window's event loop goes
// on turning (a timer of the test's own counts its turns, and sees the import under way); 取消
// keeps nothing of it; the whole file is imported in one go at last.
TEST_F(PasswordSettingsPageTest, ALargeImportLeavesTheWindowTurningAndIsCancelledWhole) {
    constexpr int kRows = 20000;
    const auto file = dir / "large.csv";
    {
        std::ofstream out(file);
        out << "name,url,username,password\n";
        for (int i = 0; i < kRows; ++i) {
            out << "s" << i << ".cn,https://s" << i << ".cn/,user" << i << ",pw" << i << "\n";
        }
    }
    store->save("https://s7.cn", "user7", "kept");
    auto shown = page();

    ui::TransferWindow* cancelled = shown->importFile(QString::fromStdString(file.string()));
    cancelled->cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancelled->ended(); }, 60000));
    EXPECT_EQ(cancelled->summary(), "导入已取消，没有保存文件中的任何密码。");
    cancelled->close();
    EXPECT_EQ(store->all().size(), 1u);

    int turns = 0;
    bool sawItUnderWay = false;
    ui::TransferWindow* transfer = nullptr;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        ++turns;
        sawItUnderWay = sawItUnderWay || (transfer != nullptr && !transfer->ended() &&
                                          transfer->done() > 0 && transfer->done() < kRows);
    });
    beat.start(5);
    transfer = shown->importFile(QString::fromStdString(file.string()));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shown->savedGroup()->childCount() == kRows; }, 120000));
    EXPECT_GT(turns, 5);
    EXPECT_TRUE(sawItUnderWay);
    EXPECT_EQ(transfer->summary(), "已导入 19999 个密码。1 个网站的同名用户已有密码，保留原密码。");
    EXPECT_EQ(store->loginsFor("https://s7.cn").at(0).password, "kept");
    EXPECT_EQ(store->loginsFor("https://s19999.cn").at(0).password, "pw19999");
}

}  // namespace
}  // namespace tarvel
