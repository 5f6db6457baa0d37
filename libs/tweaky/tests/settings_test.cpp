// A page group's settings bar and its file: the format as the bar writes
// it, the box that marks a page to load on launch, reading back (a last line
// without its CR LF, a stray closing brace, values that held line breaks),
// pages loaded at launch, and the round trip of parse and write.
#include "tweaky/settings_bar.h"

#include <gtest/gtest.h>

#include <string>

#include "file_test_folder.h"
#include "tweaky/testsupport/queued_host.h"
#include "tweaky/check_box.h"
#include "tweaky/container.h"
#include "tweaky/container_group.h"
#include "tweaky/testsupport/pages_only.h"
#include "tweaky/slider.h"
#include "tweaky/tweaky.h"

namespace tvk::tweak {
namespace {


// The file of a page "Fog" with a ticked box "Enabled" and a group
// "Colours" holding a slider "Density" at 0.5, marked to load on launch.
const char* const FOG_FILE = "Fog=1\r\n{\r\nColours=\r\n{\r\nDensity=0.5\r\n}\r\nEnabled=1\r\n}\r\n";

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.Ok());
        m_root = tvk::make_shared<Tweaky>(nullptr, nullptr, nullptr);
        m_group = tvk::make_shared<test::PagesOnly>("Group");
        m_settings = tvk::make_shared<Settings>(File(), *m_group);
        m_settings->SetTweaky(m_root);
    }
    std::string File() const { return m_folder / "tweaks.txt"; }
    // The page "Fog": the box ticked, the slider at 0.5 inside a collapsed
    // group.
    PageInfo& FogPage() {
        shared_ptr<Container> page = m_group->AddPage("Fog");
        m_enabled = page->AddCheckBox("Enabled", Handler(), true);
        auto colours = tvk::make_shared<Container>("Colours");
        *page += colours;
        colours->MakeCollapsable();
        m_density = colours->AddSlider("Density", 0.0f, 1.0f, 0.1f, Handler());
        m_density->SetSlider(0.5f);
        return *m_group->GetPage("Fog");
    }

    tvk::test::TempFolder m_folder;
    test::QueuedHost m_host;
    shared_ptr<Tweaky> m_root;
    shared_ptr<test::PagesOnly> m_group;
    shared_ptr<Settings> m_settings;
    shared_ptr<CheckBox> m_enabled;
    shared_ptr<Slider> m_density;
};

TEST_F(SettingsTest, SavingWritesTheWholeTreeInKeyOrderWithCollapsedChildren) {
    PageInfo& fog = FogPage();
    fog.loadOnLaunch = true;
    m_settings->SavePage(fog);
    EXPECT_EQ(tvk::test::ReadText(File()), FOG_FILE);
}

// The box writes the file at once: "1" ticked, "0" unticked.
TEST_F(SettingsTest, TheLoadOnLaunchBoxWritesTheFileAtOnce) {
    FogPage();
    m_group->SetSelectedPage(0);
    const shared_ptr<CheckBox>& box = m_settings->GetLoadOnLaunchBox();
    ASSERT_NE(box, nullptr);
    for (const char* expected : {"Fog=1\r\n", "Fog=0\r\n"}) {
        box->OnClick(0, 0, true);
        box->OnClick(0, 0, false);
        m_host.Drain();
        EXPECT_EQ(tvk::test::ReadText(File()).substr(0, 7), expected);
    }
    EXPECT_FALSE(m_group->GetCurrentPage().loadOnLaunch);
}

// Reading: the last line may lack its CR LF; a closing brace at the top
// level (never written) is skipped, where following it would leave the
// reader without a node to add to; lines that are no node and no brace are
// skipped; reading stops at an empty line.
TEST_F(SettingsTest, ReadingToleratesWhatItDoesNotWrite) {
    struct Case {
        const char* file;
        const char* expected;  // the tree as written back
    };
    const Case cases[] = {
        {"Fog=1\r\n{\r\nEnabled=0", "Fog=1\r\n{\r\nEnabled=0\r\n}\r\n"},
        {"}\r\nFog=0\r\n}\r\n}\r\nWater=1\n", "Fog=0\r\nWater=1\r\n"},
        {"Fog=0\r\nnoise\r\n{\r\nA=b=c\r\n}\r\n", "Fog=0\r\n{\r\nA=b=c\r\n}\r\n"},
        {"Fog=0\r\n\r\nWater=1\r\n", "Fog=0\r\n"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(tvk::test::WriteText(File(), c.file));
        Settings settings(File(), *m_group);
        settings.ParseFile();
        settings.WriteSettingsFile();
        EXPECT_EQ(tvk::test::ReadText(File()), c.expected) << c.file;
    }
}

// A value holding a line break would split its line and shift every node
// after it: the breaks are left out.
TEST_F(SettingsTest, LineBreaksInAValueAreLeftOut) {
    TweakSettingsValue node;
    node.value = "two\r\nlines\n";
    node.children["Inner"].value = "x\ry";
    EXPECT_EQ(Settings::SerializeNode(node), "twolines\r\n{\r\nInner=xy\r\n}\r\n");
}

// What a written file parses into writes the same file again, and a second
// parse of it changes nothing.
TEST_F(SettingsTest, ParsingTheWrittenFileGivesTheSameTree) {
    PageInfo& fog = FogPage();
    fog.loadOnLaunch = true;
    m_settings->SavePage(fog);
    Settings reader(File(), *m_group);
    reader.ParseFile();
    reader.ParseFile();
    reader.WriteSettingsFile();
    EXPECT_EQ(tvk::test::ReadText(File()), FOG_FILE);
    EXPECT_EQ(reader.GetValues().children.at("Fog").children.at("Colours").children.at("Density").value, "0.5");
}

// At launch the pages marked "1" load from the file; "0" and pages the
// group lacks load nothing, and the latter's nodes are kept.
TEST_F(SettingsTest, LaunchLoadsOnlyThePagesMarkedToLoad) {
    FogPage();
    m_group->AddPage("Water");
    ASSERT_TRUE(tvk::test::WriteText(
        File(), "Fog=1\r\n{\r\nColours=\r\n{\r\nDensity=0.8\r\n}\r\nEnabled=0\r\n}\r\nGone=1\r\nWater=0\r\n"));
    m_settings->LoadOnLaunch();
    EXPECT_TRUE(m_group->GetPage("Fog")->loadOnLaunch);
    EXPECT_FALSE(m_enabled->IsTicked());
    TweakSettingsValue density;
    m_density->SaveSettings(density);
    EXPECT_EQ(density.value, "0.8");
    EXPECT_FALSE(m_group->GetPage("Water")->loadOnLaunch);
    EXPECT_EQ(m_settings->GetValues().children.count("Gone"), 1u);

    // "Load Page" takes the values in memory, not the file.
    m_enabled->SetTicked(true);
    EXPECT_TRUE(m_settings->LoadPage(*m_group->GetPage("Fog")));
    EXPECT_FALSE(m_enabled->IsTicked());
}

// Two controls of one name share a line: the later one's value is stored,
// and both load from it.
TEST_F(SettingsTest, ControlsOfOneNameShareTheirLine) {
    shared_ptr<Container> page = m_group->AddPage("Page");
    shared_ptr<CheckBox> first = page->AddCheckBox("Same", Handler(), false);
    shared_ptr<CheckBox> second = page->AddCheckBox("Same", Handler(), true);
    m_settings->SavePage(*m_group->GetPage("Page"));
    EXPECT_EQ(tvk::test::ReadText(File()), "Page=0\r\n{\r\nSame=1\r\n}\r\n");
    EXPECT_TRUE(m_settings->LoadPage(*m_group->GetPage("Page")));
    EXPECT_TRUE(first->IsTicked());
    EXPECT_TRUE(second->IsTicked());
}

// Without a file that can be made, nothing is written and the tree stays.
TEST_F(SettingsTest, AFileThatCannotBeMadeLeavesTheTreeInMemory) {
    Settings settings(m_folder / "missing/tweaks.txt", *m_group);
    PageInfo& fog = FogPage();
    settings.SavePage(fog);
    EXPECT_EQ(settings.GetValues().children.at("Fog").value, "0");
    settings.ParseFile();
    EXPECT_EQ(settings.GetValues().children.size(), 1u);
}

}  // namespace
}  // namespace tvk::tweak
