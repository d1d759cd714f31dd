#pragma once

#include <QPointer>
#include <cstdint>
#include <map>

#include "common/ui/info_bar.h"

namespace tarvel::ui {

// The bars one feature shows over its tabs' pages: at most one per tab (by its key), each
// visible only while its tab is the one shown.
class TabBars {
public:
    // key's bar from now on (the one it had closes).
    void set(std::int64_t key, InfoBar* bar);
    // Takes key's bar off the list, leaving it open (a bar closing by its own button); with bar
    // given, only when it is that one. True when one was taken.
    bool forget(std::int64_t key, const InfoBar* bar = nullptr);
    // Hides key's bar and deletes it.
    void close(std::int64_t key);
    InfoBar* barFor(std::int64_t key) const;
    // Shows the bar of the tab shown, hides the others.
    void showFor(std::int64_t shown);

private:
    std::map<std::int64_t, QPointer<InfoBar>> bars_;
};

}  // namespace tarvel::ui
