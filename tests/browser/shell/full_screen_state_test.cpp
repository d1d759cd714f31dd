#include "browser/shell/full_screen_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvel::test {
namespace {

// Steps: "F11", "Esc", "page on" / "page off" (browser 7), "other page off", "other tab",
// "same tab".
struct Order {
    std::vector<std::string> steps;
    bool window;
    bool user;
    BrowserKey page;
    std::vector<BrowserKey> pageTold;  // pages asked to leave full screen
};

TEST(FullScreenState, UserAndPageShareOneState) {
    const std::vector<Order> orders = {
        {{"F11"}, true, true, 0, {}},
        {{"F11", "F11"}, false, false, 0, {}},
        {{"page on"}, true, false, 7, {}},
        {{"page on", "page off"}, false, false, 0, {}},
        // F11 on, then the page: the window stays full screen; the page leaving keeps F11.
        {{"F11", "page on", "page off"}, true, true, 0, {}},
        // Esc ends the page's full screen first and tells it; the next Esc ends the user's.
        {{"F11", "page on", "Esc"}, true, true, 0, {7}},
        {{"F11", "page on", "Esc", "Esc"}, false, false, 0, {7}},
        // F11 ends everything.
        {{"F11", "page on", "F11"}, false, false, 0, {7}},
        {{"page on", "F11"}, false, false, 0, {7}},
        {{"page on", "Esc"}, false, false, 0, {7}},
        // The page asks again after F11 was pressed during its full screen.
        {{"page on", "F11", "page on"}, true, false, 7, {7}},
        // Another tab shown ends the page's part.
        {{"page on", "other tab"}, false, false, 0, {7}},
        {{"page on", "same tab"}, true, false, 7, {}},
        // Another page's report of leaving changes nothing.
        {{"page on", "other page off"}, true, false, 7, {}},
    };
    for (const Order& order : orders) {
        std::string name;
        for (const std::string& step : order.steps) {
            name += step + "; ";
        }
        std::vector<bool> shown;
        std::vector<BrowserKey> told;
        FullScreenState state(FullScreenState::Hooks{
            [&](bool on) { shown.push_back(on); }, [&](BrowserKey page) { told.push_back(page); }});
        for (const std::string& step : order.steps) {
            if (step == "F11") {
                state.toggle();
            } else if (step == "Esc") {
                state.leave();
            } else if (step == "page on" || step == "page off") {
                state.pageRequested(7, step == "page on");
            } else if (step == "other page off") {
                state.pageRequested(8, false);
            } else if (step == "other tab") {
                state.browserShown(8);
            } else if (step == "same tab") {
                state.browserShown(7);
            }
        }
        EXPECT_EQ(state.windowFullScreen(), order.window) << name;
        EXPECT_EQ(state.userChose(), order.user) << name;
        EXPECT_EQ(state.page(), order.page) << name;
        EXPECT_EQ(told, order.pageTold) << name;
        // The window is told of changes only, alternating from on.
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i], i % 2 == 0) << name;
        }
        EXPECT_EQ(!shown.empty() && shown.back(), order.window) << name;
    }
}

}  // namespace
}  // namespace tarvel::test
