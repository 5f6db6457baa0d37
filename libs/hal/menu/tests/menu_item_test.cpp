/*
 * Checks menu text, item kinds and, through a real Window, the numbering and dispatch of commands.
 * The window tests work on the window's root item: they call MenuSetup, and the larger one then
 * feeds command numbers to OnMenuItemSelected and looks at which actions ran.
 */
#include <gtest/gtest.h>

#include "hal/window/tests/window_fixture.h"

namespace tvk::test {
namespace {

class WindowMenuTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // A skip in the base SetUp only ends that function, so this one must stop by itself before
        // building the window.
        if (IsSkipped()) return;
        window = std::make_unique<Window>(&app, systemParams, Params());
    }
    void TearDown() override {
        // The window was built on the fixture's app, so it goes first.
        window.reset();
        WindowFixture::TearDown();
    }
    std::unique_ptr<Window> window;
};

TEST(MenuItemText, FirstAmpersandIsRemoved) {
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"&File", "File"}, {"Save && Quit", "Save & Quit"}, {"a&b&c", "ab&c"}, {"Plain", "Plain"}, {"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        fixed_string<256> out;
        MenuItem::ConvertMenuItemString<256, true>(out, c.text);
        EXPECT_STREQ(out.c_str(), c.shown) << (c.text ? c.text : "null");
    }
    // The size is no limit: 16 characters stay whole in a fixed_string<4>.
    fixed_string<4> grown;
    MenuItem::ConvertMenuItemString<4, true>(grown, "&Longer than four");
    EXPECT_STREQ(grown.c_str(), "Longer than four");
    EXPECT_EQ(MenuItem("E&xit").GetDisplayText(), "Exit");
}

TEST(MenuItemKinds, DecidedByContent) {
    MenuItem separator;
    EXPECT_TRUE(separator.IsEmpty());
    EXPECT_FALSE(separator.IsSubMenu());
    MenuItem command("Go");
    EXPECT_FALSE(command.IsEmpty());
    MenuItem sub;
    sub.AddChild(MenuItem("x"));
    EXPECT_TRUE(sub.IsSubMenu());
    EXPECT_FALSE(sub.IsEmpty());
}

TEST_F(WindowMenuTest, EmptyRootInstallsNothing) {
    MenuItem& root = window->GetRootMenuItem();
    window->MenuSetup();
    EXPECT_FALSE(root.IsInstalled());
}

TEST_F(WindowMenuTest, CommandsAreNumberedDepthFirstAndDispatched) {
    std::vector<std::string> ran;
    MenuItem more("More");
    more.AddChild(MenuItem("Two", [&] { ran.push_back("two"); }));
    MenuItem gameMenu("&Game");
    gameMenu.AddChild(MenuItem("&One", [&] { ran.push_back("one"); }));
    gameMenu.AddChild(MenuItem());  // separator
    gameMenu.AddChild(more);
    gameMenu.AddChild(MenuItem("Three"));  // no action
    MenuItem hiddenMenu("Hidden");
    hiddenMenu.AddChild(MenuItem("Never shown", [&] { ran.push_back("hidden"); }));
    MenuItem& root = window->GetRootMenuItem();
    // AddChild stores a copy of the local item and may move earlier siblings when the vector
    // grows, so references are taken after the last call.
    root.AddChild(gameMenu);
    root.AddChild(hiddenMenu);
    // References into the finished tree.
    MenuItem& game = root.GetChildren()[0];
    MenuItem& hidden = root.GetChildren()[1];
    MenuItem& sub = game.GetChildren()[2];

    window->MenuSetup();
    EXPECT_TRUE(root.IsInstalled());
    // Counting starts at 4919 + 1: One is 4920, the separator and the submenu take no number, Two
    // is 4921 and Three 4922. Hidden is the root's second child and is not walked.
    EXPECT_EQ(game.GetChildren()[0].GetCommandID(), 4920u);
    EXPECT_EQ(game.GetChildren()[1].GetCommandID(), 0u);
    EXPECT_EQ(sub.GetCommandID(), 0u);
    EXPECT_EQ(sub.GetChildren()[0].GetCommandID(), 4921u);
    EXPECT_EQ(game.GetChildren()[3].GetCommandID(), 4922u);
    EXPECT_EQ(hidden.GetChildren()[0].GetCommandID(), 0u);

    // Chosen against the numbering order, so the result shows that the number picks the action.
    window->OnMenuItemSelected(4921);
    window->OnMenuItemSelected(4920);
    window->OnMenuItemSelected(4922);  // no action: nothing
    window->OnMenuItemSelected(4923);  // no such command: nothing
    EXPECT_EQ(ran, (std::vector<std::string>{"two", "one"}));
    EXPECT_EQ(root.FindByCommandID(4922), &game.GetChildren()[3]);
    EXPECT_EQ(root.FindByCommandID(9999), nullptr);

    // Installing again numbers from the start again.
    window->MenuSetup();
    EXPECT_EQ(game.GetChildren()[0].GetCommandID(), 4920u);
    EXPECT_EQ(game.GetChildren()[3].GetCommandID(), 4922u);
}

}  // namespace
}  // namespace tvk::test
