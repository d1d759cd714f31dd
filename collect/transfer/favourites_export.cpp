/*
 * Turns the store's favourites into one bookmark file in two passes. The first gathers category
 * and section names and groups pointers to the entries under them; the second walks those names
 * and drives the writer, opening and closing folders in pairs. Names from the store's own lists go
 * in before names found on entries, so the listed order wins and an entry under an unlisted name
 * is still written.
 */
#include "collect/transfer/favourites_export.h"

#include <map>

#include "collect/transfer/bookmark_html.h"
#include "collect/transfer/favourites_import.h"

namespace vuzaziz {
namespace {

// Names in the order first given, each once.
class OrderedNames {
public:
    void add(const std::string& name) {
        if (seen_.emplace(name, names_.size()).second) {
            names_.push_back(name);
        }
    }
    const std::vector<std::string>& names() const { return names_; }

private:
    std::vector<std::string> names_;
    std::map<std::string, std::size_t> seen_;
};

}  // namespace

std::string exportBookmarks(FavouritesStore& store, std::size_t* count) {
    std::vector<StoredEntry> entries;
    store.listAllEntries(entries);
    OrderedNames categories;
    std::vector<std::string> names;
    store.listCategories(names);
    if (names.empty()) {
        names.push_back("常用类");  // the window's category while there is no row
    }
    for (const std::string& name : names) {
        categories.add(name);
    }
    for (const StoredEntry& entry : entries) {
        categories.add(entry.category);
    }
    // Each category's sections, then the entries of each section, in row order.
    std::map<std::string, OrderedNames> sections;
    // Points into `entries`, which must not grow or go away before the writing below is done.
    std::map<std::pair<std::string, std::string>, std::vector<const FavouriteEntry*>> held;
    for (const std::string& category : categories.names()) {
        std::vector<std::string> listed;
        store.listSections(category, listed);
        for (const std::string& section : listed) {
            sections[category].add(section);
        }
    }
    for (const StoredEntry& entry : entries) {
        sections[entry.category].add(entry.section);
        held[{entry.category, entry.section}].push_back(&entry.entry);
    }

    BookmarkHtmlWriter writer;
    const auto writeEntries = [&](const std::string& category, const std::string& section) {
        for (const FavouriteEntry* entry : held[{category, section}]) {
            writer.link(entry->title, entry->address, entry->note);
        }
    };
    for (const std::string& category : categories.names()) {
        writer.startFolder(category);
        for (const std::string& section : sections[category].names()) {
            // Unsorted entries go straight into the category's folder, at this section's turn; a
            // listed but empty unsorted section falls through to an empty folder, which keeps its
            // name in the file.
            if (section == kUnsortedSection && !held[{category, section}].empty()) {
                writeEntries(category, section);
                continue;
            }
            writer.startFolder(section);
            writeEntries(category, section);
            writer.endFolder();
        }
        writer.endFolder();
    }
    // Every entry is in one list of `held` and each pair of names is visited once, so this equals
    // the links written.
    if (count != nullptr) {
        *count = entries.size();
    }
    return writer.finish();
}

}  // namespace vuzaziz
