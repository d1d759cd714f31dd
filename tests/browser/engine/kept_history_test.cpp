#include "browser/engine/kept_history.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QIODevice>
#include <QString>
#include <QUrl>
#include <vector>

namespace tarvel::test {
namespace {

// An entry of the list as the engine writes it; a page state stands for Chromium's, with the
// body a form sent in it.
struct Written {
    QString address;
    QByteArray pageState;
    bool posted = false;
};

QByteArray engineList(const std::vector<Written>& entries, qint32 current, qint32 form = 4,
                      qint32 count = -1) {
    QByteArray state;
    QDataStream out(&state, QIODevice::WriteOnly);
    out << form << (count >= 0 ? count : static_cast<qint32>(entries.size())) << current;
    for (const Written& entry : entries) {
        out << QUrl(entry.address) << QStringLiteral("标题") << entry.pageState << qint32(1)
            << entry.posted << QUrl("http://a.test/") << qint32(2) << QUrl(entry.address) << false
            << qint64(13300000000000000) << qint32(200);
        if (form >= 4) {
            out << QUrl("http://a.test/favicon.ico");
        }
    }
    return state;
}

// The entries a list holds, read as the engine reads them.
struct Read {
    qint32 current = -1;
    std::vector<Written> entries;
};
Read readBack(const QByteArray& state) {
    QDataStream in(state);
    qint32 form = 0;
    qint32 count = 0;
    Read read;
    in >> form >> count >> read.current;
    for (qint32 i = 0; i < count; ++i) {
        QUrl address, referrer, original, icon;
        QString title;
        Written entry;
        qint32 transition = 0, policy = 0, status = 0;
        bool agent = false;
        qint64 time = 0;
        in >> address >> title >> entry.pageState >> transition >> entry.posted >> referrer >>
            policy >> original >> agent >> time >> status >> icon;
        entry.address = address.toString();
        EXPECT_EQ(title, QStringLiteral("标题"));
        EXPECT_EQ(original, address);
        read.entries.push_back(entry);
    }
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(in.status(), QDataStream::Ok);
    return read;
}

const QByteArray kBody = "user=wang&pass=Geheim42";

// What a form posted leaves the list; all else stays as the engine wrote it.
TEST(KeptHistory, APostedEntryKeepsItsAddressButNotWhatWasSent) {
    const QByteArray written = engineList({{"http://a.test/login", "state of the login page"},
                                           {"http://a.test/welcome", "body " + kBody, true},
                                           {"http://a.test/next", "state of the next page"}},
                                          1);
    const QByteArray kept = historyWithoutPostData(written);
    EXPECT_FALSE(kept.contains(kBody));
    const Read read = readBack(kept);
    ASSERT_EQ(read.entries.size(), 3u);
    EXPECT_EQ(read.current, 1);
    EXPECT_EQ(read.entries[1].address, "http://a.test/welcome");
    EXPECT_TRUE(read.entries[1].pageState.isEmpty());
    EXPECT_FALSE(read.entries[1].posted);
    EXPECT_EQ(read.entries[0].pageState, "state of the login page");
    EXPECT_EQ(read.entries[2].pageState, "state of the next page");

    // A list without a form's entry comes out as it went in, in either form of the engine's.
    for (const qint32 form : {3, 4}) {
        const QByteArray plain =
            engineList({{"http://a.test/", "state a"}, {"http://a.test/b", "state b"}}, 0, form);
        EXPECT_EQ(historyWithoutPostData(plain), plain) << form;
    }
}

// A list this cannot read whole is kept as nothing, never as it came.
TEST(KeptHistory, AListOfAnUnknownFormIsKeptAsNothing) {
    const std::vector<Written> posted = {{"http://a.test/welcome", "body " + kBody, true}};
    const QByteArray whole = engineList(posted, 0);
    const QByteArray cases[] = {
        engineList(posted, 0, 5),      // a form to come
        engineList(posted, 0, 2),      // an old one
        whole.left(whole.size() - 3),  // cut short
        whole + "more",                // more than its entries
        engineList(posted, 3),         // its current entry beyond the list
        engineList({}, -1),            // no entry
    };
    for (const QByteArray& state : cases) {
        EXPECT_TRUE(historyWithoutPostData(state).isEmpty()) << state.toHex().toStdString();
    }
    // An entry the engine left out (no valid address) but counted: the others are kept.
    const QByteArray short1 = engineList({{"http://a.test/", "state a"}}, 1, 4, 2);
    const Read read = readBack(historyWithoutPostData(short1));
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(read.current, 0);
}

// Brought back, an entry without its page state is loaded again as its address: the engine is
// given the entries before it, and then the address; one behind or ahead is left out.
TEST(KeptHistory, AnEntryWithoutItsPageStateComesBackAsItsAddress) {
    const QByteArray kept =
        historyWithoutPostData(engineList({{"http://a.test/login", "login"},
                                           {"http://a.test/welcome", "body " + kBody, true},
                                           {"http://a.test/next", "next"}},
                                          1));
    RestorableHistory restorable = restorableHistory(kept);
    EXPECT_EQ(restorable.thenLoad, QUrl("http://a.test/welcome"));
    Read read = readBack(restorable.list);
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(read.entries[0].address, "http://a.test/login");
    EXPECT_EQ(read.current, 0);

    // One a form posted to behind the current one, kept by an earlier Tarvel with its body.
    restorable = restorableHistory(engineList({{"http://a.test/login", "login"},
                                               {"http://a.test/welcome", kBody, true},
                                               {"http://a.test/next", "next"},
                                               {"http://a.test/last", "last"}},
                                              2));
    EXPECT_FALSE(restorable.thenLoad.isValid());
    EXPECT_FALSE(restorable.list.contains(kBody));
    read = readBack(restorable.list);
    ASSERT_EQ(read.entries.size(), 3u);
    EXPECT_EQ(read.entries[read.current].address, "http://a.test/next");

    // Only a web address is loaded; a list of it alone restores nothing.
    restorable = restorableHistory(engineList({{"file:///tmp/form.html", {}}}, 0));
    EXPECT_TRUE(restorable.list.isEmpty());
    EXPECT_FALSE(restorable.thenLoad.isValid());
    restorable = restorableHistory(engineList({{"https://a.test/in", kBody, true}}, 0));
    EXPECT_TRUE(restorable.list.isEmpty());
    EXPECT_EQ(restorable.thenLoad, QUrl("https://a.test/in"));

    // A list of another form goes to the engine as it is: the engine judges it.
    EXPECT_EQ(restorableHistory("not a list").list, QByteArray("not a list"));
}

}  // namespace
}  // namespace tarvel::test
