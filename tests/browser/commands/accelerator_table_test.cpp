#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QWidget>
#include <QtTest/QTest>
#include <map>

#include "browser/commands/accelerator_table.h"
#include "browser/commands/command_handlers.h"
#include "browser/engine/page_events.h"
#include "browser/shell/key_bindings.h"

namespace tarvel::test {
namespace {

TEST(AcceleratorTable, NoKeyMeansTwoThingsAtOnce) {
    // Esc is listed twice, in scopes that never hold together (full screen, or a page loading
    // outside full screen); any other key once.
    std::map<std::pair<QString, KeyScope>, Command> seen;
    for (const Accelerator& accelerator : acceleratorTable()) {
        const QString keys = accelerator.keys.toString(QKeySequence::PortableText);
        ASSERT_FALSE(keys.isEmpty());
        const auto [it, fresh] =
            seen.emplace(std::pair{keys, accelerator.scope}, accelerator.command);
        EXPECT_TRUE(fresh) << keys.toStdString() << " is bound twice";
        if (accelerator.scope == KeyScope::Window) {
            for (const KeyScope other : {KeyScope::WhileFullScreen, KeyScope::WhilePageLoads}) {
                EXPECT_EQ(seen.count({keys, other}), 0u) << keys.toStdString();
            }
        }
    }
}

TEST(AcceleratorTable, MenusShowTheFirstKeyOfACommand) {
    EXPECT_EQ(shortcutFor(Command::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal));
    EXPECT_EQ(shortcutFor(Command::ReopenClosedTab),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    EXPECT_EQ(withShortcut("下载", Command::Downloads), "下载 (Ctrl+J)");
    // A command without a key shows its name alone.
    CommandHandlers none;
    EXPECT_FALSE(none.execute(Command::Print));
}

// Every key of the table is named in README, as users read it there.
TEST(AcceleratorTable, ReadmeNamesEveryKey) {
    QFile readme(QStringLiteral(TARVEL_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    // Spellings README gathers under another: the range of tab numbers, Shift+Tab as Qt also
    // reports it, and Ctrl++ typed with Shift.
    const QSet<QString> gathered = {
        "Ctrl+2",       "Ctrl+3", "Ctrl+4", "Ctrl+5", "Ctrl+6", "Ctrl+7", "Ctrl+Shift+Backtab",
        "Ctrl+Shift++", "Esc"};
    for (const Accelerator& accelerator : acceleratorTable()) {
        const QString keys = accelerator.keys.toString(QKeySequence::PortableText);
        if (!gathered.contains(keys)) {
            EXPECT_TRUE(text.contains(keys)) << keys.toStdString() << " is missing from README";
        }
    }
    EXPECT_TRUE(text.contains("Ctrl+1…Ctrl+8"));
}

// The keys of a window, on a window of their own: each key runs its command, and Esc runs the
// one its moment calls for.
class KeyBindingsTest : public testing::Test {
protected:
    KeyBindingsTest() {
        for (const Command command : kAllCommands) {
            commands.set(command, [this, command] { ran.push_back(command); });
        }
        window.resize(400, 300);
        pageArea = new QWidget(&window);
        pageArea->setGeometry(0, 100, 400, 200);
        pageArea->setFocusPolicy(Qt::StrongFocus);
        keys = new KeyBindings(&window, pageArea, commands, events, [this] { return loading; });
        window.show();
        window.activateWindow();
        pageArea->setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    std::vector<Command> press(const QKeySequence& keys) {
        ran.clear();
        QTest::keySequence(&window, keys);
        return ran;
    }

    CommandHandlers commands;
    PageEvents events;
    QWidget window;
    QWidget* pageArea = nullptr;
    KeyBindings* keys = nullptr;
    bool loading = false;
    std::vector<Command> ran;
};

TEST_F(KeyBindingsTest, EveryKeyRunsItsCommand) {
    for (const Accelerator& accelerator : acceleratorTable()) {
        if (accelerator.scope != KeyScope::Window) {
            continue;
        }
        EXPECT_EQ(press(accelerator.keys), std::vector<Command>{accelerator.command})
            << accelerator.keys.toString().toStdString();
    }
}

TEST_F(KeyBindingsTest, EscLeavesFullScreenFirstThenStopsALoadingPage) {
    const QKeySequence esc(Qt::Key_Escape);
    EXPECT_TRUE(press(esc).empty());  // nothing loads: the page's own Esc

    loading = true;
    emit events.loadStarted(1);
    EXPECT_EQ(press(esc), std::vector<Command>{Command::Stop});

    keys->setFullScreen(true);
    EXPECT_EQ(press(esc), std::vector<Command>{Command::ExitFullScreen});

    keys->setFullScreen(false);
    loading = false;
    emit events.pageLoaded(1, 200);
    EXPECT_TRUE(press(esc).empty());
    loading = true;
    emit events.tabShown(2);  // another tab, still loading
    EXPECT_EQ(press(esc), std::vector<Command>{Command::Stop});
}

TEST(CommandHandlers, AHandlerMayReplaceItselfWhileRunning) {
    CommandHandlers commands;
    int first = 0;
    int second = 0;
    commands.set(Command::Find, [&] {
        ++first;
        commands.set(Command::Find, [&] { ++second; });
    });
    EXPECT_TRUE(commands.execute(Command::Find));
    EXPECT_TRUE(commands.execute(Command::Find));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    commands.set(Command::Find, {});
    EXPECT_FALSE(commands.handles(Command::Find));
}

}  // namespace
}  // namespace tarvel::test
