/*
 * Turns the outcome of opening the two stores into texts for the user. Each store adds at most one
 * notice, browser.db's before the history's, and a null pointer adds none. Within a store the
 * first matching case wins, so a file set aside is reported as that even if its replacement is
 * read-only.
 */
#include "browser/storage/store_notices.h"

#include "browser/history/history_store.h"
#include "browser/storage/browser_database.h"

namespace tarvel {

std::vector<std::string> storeNotices(const HistoryStore* history, const BrowserDatabase* store) {
    std::vector<std::string> notices;
    if (store != nullptr && store->opened() == BrowserDatabase::Opened::SetAside) {
        notices.push_back("浏览器数据文件 cnn/browser.db 已损坏，已另存为 " +
                          store->setAside().filename().string() +
                          " 并新建了一个；缩放和搜索引擎等设置已恢复默认。");
    } else if (store != nullptr && store->opened() == BrowserDatabase::Opened::Ready &&
               store->failure().readOnly) {
        // Ready does not rule out a failure: openFile succeeds on a read-only database and records
        // the reason in failure().
        notices.push_back(
            "浏览器数据文件 cnn/browser.db 只能读取：" + store->failure().reason() +
            "。设置照旧使用，但本次运行的改动（设置、网站设置、标签页和下载列表）不会保存；"
            "问题解决后重新启动 Tarvel 即可恢复。");
    } else if (store != nullptr && store->opened() == BrowserDatabase::Opened::Unavailable &&
               store->failure().failed()) {
        // A BrowserDatabase on which open() was never called is Unavailable too, so the state
        // alone would not show that an open failed.
        notices.push_back("浏览器数据文件 cnn/browser.db 无法打开：" + store->failure().reason() +
                          "。文件原样保留；本次运行不保存设置、网站设置、标签页和下载列表，"
                          "问题解决后重新启动 Tarvel 即可恢复。");
    }
    if (history != nullptr && !history->setAside().empty()) {
        notices.push_back("浏览历史文件 cnn/convenient2.db 已损坏，已另存为 " +
                          history->setAside().filename().string() +
                          " 并新建了一个；以前的浏览历史不再显示。");
    } else if (history != nullptr && history->failure().readOnly) {
        notices.push_back(
            "浏览历史文件 cnn/convenient2.db 只能读取：" + history->failure().reason() +
            "。以前的浏览历史照旧显示，新的访问暂不记入；问题解决后，之后的访问会再记入。");
    } else if (history != nullptr && history->failure().failed()) {
        notices.push_back(
            "浏览历史文件 cnn/convenient2.db 无法打开：" + history->failure().reason() +
            "。文件原样保留，以前的浏览历史暂不显示；问题解决后，之后的访问会再记入。");
    }
    return notices;
}

}  // namespace tarvel
