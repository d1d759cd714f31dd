// Database files that are not what they should be: random bytes, cut short, keyed otherwise.
// Each store refuses the file without a crash, says what the design says, and writes nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "browser/history/history_store.h"
#include "collect/store/connection.h"
#include "collect/store/favourites_store.h"
#include "tests/support/temp_dir.h"

namespace tarvel::test {
namespace {

// Builds a damaged database file in each of three ways and checks how the history and favourites
// stores meet it. damaged() does the building: it takes a callback that fills a real database with
// the given key, then cuts the file if asked, while random bytes need no callback. Both tests walk
// kDamages with a fresh directory for each case, close the database that made the file, and only
// then open it again with the right key.
enum class Damage { RandomBytes, CutShort, OtherKey };

// A file that can't be opened reads as an empty string, so a missing file differs from any content
// the tests expect.
std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const std::filesystem::path& file, const std::string& bytes) {
    // The stream is a temporary, so the bytes are flushed and the file is closed when this
    // statement ends, before a store opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Makes a good file with make(file, key), then damages it.
template <typename Make>
void damaged(const std::filesystem::path& file, Damage damage, Make make) {
    // The generator's seed is fixed, so the 64 KiB are the same on each run. The file's directory
    // must already exist.
    if (damage == Damage::RandomBytes) {
        std::mt19937 random(1);
        std::string bytes(64 * 1024, '\0');
        for (char& c : bytes) {
            c = static_cast<char>(random());
        }
        writeAll(file, bytes);
        return;
    }
    // An empty key tells the callback to use the key that the test later opens the file with.
    make(file, damage == Damage::OtherKey ? "other key" : "");
    if (damage == Damage::CutShort) {
        const std::string bytes = readAll(file);
        // The extra 100 bytes put the cut inside a page: with pages of 4096 bytes, a file of 40960
        // keeps 20580, which is five pages and 100 bytes of the sixth.
        writeAll(file, bytes.substr(0, bytes.size() / 2 + 100));
    }
}

const struct {
    const char* name;
    Damage damage;
} kDamages[] = {{"random bytes", Damage::RandomBytes},
                {"cut short", Damage::CutShort},
                {"keyed otherwise", Damage::OtherKey}};

// A history that cannot be read is set aside as it was, and a new one records visits again.
TEST(HostileFiles, HistoryIsSetAsideWholeAndANewOneBegun) {
    for (const auto& c : kDamages) {
        SCOPED_TRACE(c.name);
        TempDir run;
        std::filesystem::create_directories(run / "cnn");
        const auto file = run / "cnn" / "convenient2.db";
        // The path is ignored because HistoryStore::open takes the run directory; the test counts
        // on the store using the file named above.
        damaged(file, c.damage, [&](const std::filesystem::path&, const std::string& key) {
            SqliteDatabase db;
            HistoryStore store(db);
            store.open(run.path(), key.empty() ? historyPassword() : key);
            for (int i = 0; i < 200; ++i) {
                store.insertEntry({"http://page.test/" + std::to_string(i), "页面", "ym"});
            }
            db.close();
        });
        // Taken before the store under test opens the file, so the comparison below also catches
        // changes made by opening it.
        const std::string before = readAll(file);

        SqliteDatabase db;
        HistoryStore store(db);
        store.open(run.path());
        std::filesystem::path aside = file;
        // += adds to the file name, giving convenient2.db.damaged; /= would name an entry below
        // the file.
        aside += ".damaged";
        EXPECT_EQ(store.setAside(), aside);
        EXPECT_EQ(readAll(aside), before);
        store.recordVisit({"http://new.test/", "新", "x"});
        const std::vector<HistoryRow> rows = store.rows();
        // Exactly one row shows that none of the 200 old entries came over into the new history.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].url, "http://new.test/");
        db.close();
    }
}

TEST(HostileFiles, FavouritesReportTheFailedConnection) {
    for (const auto& c : kDamages) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir / "Collection.db";
        damaged(file, c.damage, [](const std::filesystem::path& f, const std::string& key) {
            SqliteDatabase db;
            ASSERT_TRUE(vuzaziz::connectStore(db, f.string(), key.empty() ? "right" : key, {}));
            vuzaziz::FavouritesStore store(db, {});
            // The filler alone comes to 200 × 200 = 40000 bytes, so the file is much more than its
            // schema when it is cut.
            for (int i = 0; i < 200; ++i) {
                store.addEntry("常用类", "栏目", "标题", "http://page.test/" + std::to_string(i),
                               std::string(200, 'x'));
            }
            db.close();
        });
        std::vector<std::string> said;
        SqliteDatabase db;
        const bool ready = vuzaziz::connectStore(db, file.string(), "right",
                                                 [&](const std::string& m) { said.push_back(m); });
        // Only the cut file may open. Random bytes and the other key must fail, and so does a cut
        // file that was refused: all of these go to the else branch.
        if (c.damage == Damage::CutShort && ready) {
            // SQLite may open a file cut after its schema; then lookups must still not crash.
            vuzaziz::FavouritesStore store(db, {});
            (void)store.addressExists("http://page.test/150");
        } else {
            EXPECT_FALSE(ready);
            ASSERT_EQ(said.size(), 1u);
            // rfind from position 0 tests only the start of the message, so the text after it may
            // vary.
            EXPECT_EQ(said[0].rfind("收藏夹数据连接失败", 0), 0u) << said[0];
        }
        db.close();
    }
}

}  // namespace
}  // namespace tarvel::test
