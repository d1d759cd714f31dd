/*
 * Brings a parsed bookmark file into the store and words the result. The flat run of folder and
 * link items is first resolved into categories and sections without touching the store; the import
 * then creates missing places and adds links in batched transactions, checking each address
 * against those stored and those already met in the file. The counts gathered on the way are all
 * that the summary needs. Placed links point into the bookmark file's items, so that file must
 * outlive the placement.
 */
#include "collect/transfer/favourites_import.h"

#include <algorithm>
#include <set>
#include <unordered_set>

namespace vuzaziz {
namespace {

constexpr std::size_t kMostSectionFolders = 3;
constexpr std::size_t kBatch = 1000;
constexpr char kDefaultCategory[] = "常用类";
constexpr char kUnnamedFolder[] = "未命名文件夹";

// The section of a link or folder inside the category path[0].
std::string sectionOf(const std::vector<std::string>& path) {
    // Covers both a link outside every folder and one directly in a category.
    if (path.size() < 2) {
        return kUnsortedSection;
    }
    std::string section;
    // The extra one is the category at path[0]. For path A, B, C, D, E the end is 4, giving "B / C
    // / D"; E is dropped and its links join D's.
    const std::size_t end = std::min(path.size(), kMostSectionFolders + 1);
    for (std::size_t i = 1; i < end; ++i) {
        section += (i > 1 ? " / " : "") + path[i];
    }
    return section;
}

bool supportedAddress(const std::string& address) {
    const std::size_t colon = address.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    std::string scheme = address.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "file";
}

std::string withThousands(std::size_t n) {
    std::string digits = std::to_string(n);
    // Works from the right so that an inserted comma does not shift the positions still to come:
    // 1234567 becomes 1234,567 at i = 4, then 1,234,567 at i = 1.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
        digits.insert(static_cast<std::size_t>(i), ",");
    }
    return digits;
}

}  // namespace

Placement placeBookmarks(const BookmarkFile& file) {
    Placement placement;
    std::vector<std::string> path;
    for (const BookmarkItem& item : file.items) {
        switch (item.kind) {
            case BookmarkItem::FolderStart:
                path.push_back(item.title.empty() ? kUnnamedFolder : item.title);
                // A folder below this depth shares the section of its ancestor at the limit, which
                // is already in the list.
                if (path.size() <= kMostSectionFolders + 1) {
                    placement.places.emplace_back(path.front(),
                                                  path.size() == 1 ? "" : sectionOf(path));
                }
                break;
            case BookmarkItem::FolderEnd:
                // Keeps an unmatched folder end from popping an empty path.
                if (!path.empty()) {
                    path.pop_back();
                }
                break;
            case BookmarkItem::Link:
                placement.links.push_back(
                    {path.empty() ? kImportedCategory : path.front(), sectionOf(path), &item});
                break;
        }
    }
    return placement;
}

ImportCounts importBookmarks(
    FavouritesStore& store, tarvel::SqliteDatabase& database, const BookmarkFile& file,
    const std::function<bool(std::size_t done, std::size_t total)>& progress) {
    ImportCounts counts;
    counts.withoutAddress = file.withoutAddress;
    counts.shortened = file.shortened;
    const Placement placement = placeBookmarks(file);

    std::vector<std::string> known;
    store.listCategories(known);
    const bool noCategoryRows = known.empty();
    std::set<std::string, std::less<>> categories(known.begin(), known.end());
    // Treated as known, so a folder of this name is not counted as a new category.
    if (noCategoryRows) {
        categories.insert(kDefaultCategory);
    }
    std::set<std::pair<std::string, std::string>> sections;
    std::set<std::string> sectionsRead;  // categories whose sections are in `sections`
    std::unordered_set<std::string> addresses;
    {
        std::vector<StoredEntry> stored;
        store.listAllEntries(stored);
        for (StoredEntry& entry : stored) {
            // Addresses match byte for byte; two that differ only in letter case are different
            // favourites here.
            addresses.insert(std::move(entry.entry.address));
        }
    }

    // Creates whatever is missing of a place and counts it. The sets mirror the store, so repeated
    // calls for the same place write nothing more.
    const auto ensurePlace = [&](const std::string& category, const std::string& section) {
        if (categories.insert(category).second) {
            // Runs just before the first new category's row, while the count is still 0; the
            // default row itself is not counted.
            if (noCategoryRows && counts.categories == 0) {
                store.addCategory(kDefaultCategory);
            }
            store.addCategory(category);
            ++counts.categories;
        }
        if (section.empty()) {
            return;
        }
        // A category's sections are read from the store once, when first needed, and tracked in
        // memory from then on.
        if (sectionsRead.insert(category).second) {
            std::vector<std::string> names;
            store.listSections(category, names);
            for (std::string& name : names) {
                sections.emplace(category, std::move(name));
            }
        }
        if (sections.emplace(category, section).second) {
            store.addSection(category, section);
            ++counts.sections;
        }
    };

    const std::size_t total = placement.links.size();
    if (!database.beginTransaction()) {
        counts.failed = true;
        return counts;
    }
    // Places come before links so that empty folders, and folders whose links are all skipped,
    // still appear. They share the first batch's transaction.
    for (const auto& [category, section] : placement.places) {
        ensurePlace(category, section);
    }
    for (std::size_t i = 0; i < total; ++i) {
        const PlacedLink& placed = placement.links[i];
        const BookmarkItem& link = *placed.link;
        if (!supportedAddress(link.address)) {
            ++counts.unsupported;
        } else if (!addresses.insert(link.address).second) {
            ++counts.alreadyStored;
        } else {
            // Still needed after the loop over places: that list holds neither the category for
            // links outside every folder nor the unsorted section of a category with direct links.
            ensurePlace(placed.category, placed.section);
            store.addEntry(placed.category, placed.section,
                           link.title.empty() ? link.address : link.title, link.address, link.note);
            ++counts.added;
        }
        // Skipped links count towards a batch too. With 2500 links the commits fall after 1000,
        // 2000 and 2500.
        if ((i + 1) % kBatch == 0 || i + 1 == total) {
            if (!database.commit()) {
                counts.failed = true;
                return counts;
            }
            // Asked only after a commit, so cancelling leaves no transaction open. A false after
            // the last link is ignored, since everything is already in.
            if (progress && !progress(i + 1, total) && i + 1 < total) {
                counts.cancelled = true;
                return counts;
            }
            if (i + 1 < total && !database.beginTransaction()) {
                counts.failed = true;
                return counts;
            }
        }
    }
    // Without links the loop never commits, so the folders created above are committed here.
    if (total == 0 && !database.commit()) {
        counts.failed = true;
    }
    return counts;
}

std::string importSummary(const ImportCounts& counts) {
    std::string text;
    // Failure is tested before cancellation, and the lines on duplicates, skips and cuts follow in
    // all three cases.
    if (counts.failed) {
        text = "导入失败：收藏夹数据无法写入。已导入 " + withThousands(counts.added) + " 个网址。";
    } else if (counts.cancelled) {
        text = "导入已取消：已导入 " + withThousands(counts.added) + " 个网址。";
    } else {
        text = "已导入 " + withThousands(counts.added) + " 个网址";
        if (counts.categories > 0 || counts.sections > 0) {
            text += "，新建 " + withThousands(counts.categories) + " 个分类、" +
                    withThousands(counts.sections) + " 个栏目";
        }
        text += "。";
    }
    if (counts.alreadyStored > 0) {
        text += "\n" + withThousands(counts.alreadyStored) + " 个网址已在收藏夹中，未重复导入。";
    }
    std::vector<std::string> skipped;
    if (counts.unsupported > 0) {
        skipped.push_back(withThousands(counts.unsupported) +
                          " 个不支持的地址（只导入 http、https、ftp 和 file 地址）");
    }
    if (counts.withoutAddress > 0) {
        skipped.push_back(withThousands(counts.withoutAddress) + " 个没有地址或地址过长的条目");
    }
    if (!skipped.empty()) {
        // At most two parts exist, so front and back cover them; the size test keeps a single part
        // from appearing twice.
        text += "\n跳过了 " + skipped.front() + (skipped.size() > 1 ? "，" + skipped.back() : "") +
                "。";
    }
    if (counts.shortened > 0) {
        text += "\n" + withThousands(counts.shortened) + " 个过长的标题、名称或备注已截短。";
    }
    return text;
}

}  // namespace vuzaziz
