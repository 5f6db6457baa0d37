// The staff's tools over the version-7 frame: the commands are staff's and
// reach the host only as requests; the host on a real engine core under
// Mesa (its pages, its font from the system's fonts, the unnamed collector,
// the window the requests toggle and the pointer it takes), and its slot's
// life against the frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "file_test_folder.h"
#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/marrow7/gui/debugoverlay/debug_overlay.h"
#include "graphics/marrow7/gui/tweak_window.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "hal/input/input.h"
#include "in_game_recording_client.h"
#include "quellclient/debug/engine_console_feed.h"
#include "quellclient/debug/quell_client_console.h"
#include "quellclient/debug/tools_host.h"
#include "quellclient/debug/tools_requests.h"
#include "tweaky/dropdown_group.h"

namespace tvk::quellmark {
namespace {

class ToolsCommandsTest : public ::tvk::test::InGameRecordingClientTest {
protected:
    void SetUp() override {
        ::tvk::test::InGameRecordingClientTest::SetUp();
        ToolsRequests::Instance().Take();
    }
    void TearDown() override {
        ToolsRequests::Instance().Take();
        EngineConsoleFeed::Instance().Detach(console());
        client().SetUsingHeptar(false, false);
        ::tvk::test::InGameRecordingClientTest::TearDown();
    }
    void SetStaffLevel(int32_t level) {
        client().GetLoginAttempt().SetStaffModLevel(level);
        console().Reset();
    }
    QuellClientConsole& console() { return client().GetOwnConsole(); }
    std::string Run(const char* line) {
        console().ExecuteCommand(line, false, "test", 0, false);
        const auto& history = console().GetMessageHistory();
        return history.empty() ? std::string() : std::string(history.back().m_text.c_str());
    }
};

// Each command asks for its tool once for staff and never for a player,
// whose line goes to the server like any the client does not know.
TEST_F(ToolsCommandsTest, TheToolCommandsAreStaffs) {
    struct Case {
        const char* line;
        int32_t staffLevel;
        uint32_t toggles;
        uint32_t shows;
        uint32_t opens;
    };
    const Case cases[] = {
        {"tweakpages", 0, 0, 0, 0},
        {"debugoverlay", 0, 0, 0, 0},
        {"engineconsole", 0, 0, 0, 0},
        {"tweakpages", Client::ADMIN_STAFF_LEVEL, 1, 0, 0},
        {"debugoverlay", Client::ADMIN_STAFF_LEVEL, 0, 1, 0},
        {"engineconsole", Client::ADMIN_STAFF_LEVEL, 0, 0, 1},
    };
    client().SetUsingHeptar(true, false);
    for (const Case& c : cases) {
        SetStaffLevel(c.staffLevel);
        Run(c.line);
        const ToolsRequests::Pending pending = ToolsRequests::Instance().Take();
        EXPECT_EQ(pending.tweakPageToggles, c.toggles) << c.line << " at " << c.staffLevel;
        EXPECT_EQ(pending.overlayShows, c.shows) << c.line << " at " << c.staffLevel;
        EXPECT_EQ(pending.consoleOpens, c.opens) << c.line << " at " << c.staffLevel;
        EXPECT_EQ(EngineConsoleFeed::Instance().IsAttached(), c.opens != 0) << "the window's feed";
        EngineConsoleFeed::Instance().Detach(console());
    }
}

// Asked for under the classic renderer, the request waits for the host and
// the console says what brings it.
TEST_F(ToolsCommandsTest, UnderTheClassicRendererTheConsoleSaysWhy) {
    SetStaffLevel(Client::ADMIN_STAFF_LEVEL);
    client().SetUsingHeptar(false, false);
    EXPECT_EQ(Run("tweakpages"), "The tools show over the version-7 renderer: userenderer mw7");
    EXPECT_EQ(console().GetMessageHistory().back().m_type, console::LINETYPE_ERROR);
    EXPECT_EQ(ToolsRequests::Instance().Peek().tweakPageToggles, 1u);
    client().SetUsingHeptar(true, false);
    const size_t lines = console().GetMessageHistory().size();
    Run("debugoverlay");
    EXPECT_EQ(console().GetMessageHistory().size(), lines) << "nothing to say over the version-7 renderer";
}

// The feed carries the client console's lines to the window's console, all
// of them from the first, and a clear; and the lines typed in the window back
// to run in the console they came for, and only there.
TEST(EngineConsoleFeed, CarriesLinesBothWaysBetweenTheConsoles) {
    console::Console client;
    client.AddMessage(console::LINETYPE_RESULT, "before");
    EngineConsoleFeed feed;
    feed.Attach(client);
    feed.Attach(client);
    client.AddMessage(console::LINETYPE_ERROR, "after");
    EngineConsoleFeed::Printed printed = feed.TakePrinted();
    EXPECT_TRUE(printed.cleared) << "the window starts from the console's lines";
    ASSERT_EQ(printed.lines.size(), 2u) << "attached once";
    EXPECT_STREQ(printed.lines[0].m_text.c_str(), "before");
    EXPECT_EQ(printed.lines[1].m_type, console::LINETYPE_ERROR);
    EXPECT_TRUE(feed.TakePrinted().lines.empty()) << "taken once";
    client.ClearMessageHistory();
    client.AddMessage(console::LINETYPE_PLAIN, "fresh");
    printed = feed.TakePrinted();
    EXPECT_TRUE(printed.cleared);
    ASSERT_EQ(printed.lines.size(), 1u);

    int ran = 0;
    client.AddCommand("ping", [&]() { ++ran; }, -1);
    console::Console other;
    feed.SendTypedLine("ping");
    feed.RunTypedLines(other);
    other.RunPendingCommands(0.0f);
    feed.RunTypedLines(client);
    client.RunPendingCommands(0.0f);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(client.GetCommandHistory().size(), 1u) << "in the client's history, as if typed there";
    feed.TakePrinted();
    feed.Detach(client);
    client.AddMessage(console::LINETYPE_PLAIN, "unseen");
    EXPECT_TRUE(feed.TakePrinted().lines.empty());
}

// Two toggles typed between frames are two: the window opens and closes.
TEST(ToolsRequests, EveryRequestIsCountedAndTakenOnce) {
    ToolsRequests requests;
    requests.ToggleTweakPages();
    requests.ToggleTweakPages();
    requests.ShowDebugOverlay();
    const ToolsRequests::Pending first = requests.Take();
    EXPECT_EQ(first.tweakPageToggles, 2u);
    EXPECT_EQ(first.overlayShows, 1u);
    const ToolsRequests::Pending second = requests.Take();
    EXPECT_EQ(second.tweakPageToggles, 0u);
    EXPECT_EQ(second.overlayShows, 0u);
}

class ToolsHostTest : public ::tvk::test::MW7CoreFixture {
protected:
    void SetUp() override {
        MW7CoreFixture::SetUp();
        if (IsSkipped()) return;
        ToolsRequests::Instance().Take();
    }
    void TearDown() override {
        ToolsRequests::Instance().Take();
        // A host's first frame builds the primitive programs; they go while
        // their context stands, as the application's shutdown lets them go.
        PrimitiveShaderFamily::Destroy();
        MW7CoreFixture::TearDown();
    }
    void Frame(ToolsHost& host) {
        ToolsHost::FrameView view;
        view.viewport.m_Width = int(m_windowWidth);
        view.viewport.m_Height = int(m_windowHeight);
        host.Draw(::tvk::graphics::MW7Core::GetRenderContext(), view);
    }
    ::tvk::test::TempFolder m_folder;
    ::tvk::input::Input m_input;
};

TEST_F(ToolsHostTest, TheEnginesPagesAreSortedWithTheOverlaysAmongThem) {
    ToolsHost host(*m_core, m_input, Filename(m_folder.Path().c_str()));
    EXPECT_TRUE(host.HasFont()) << "the system's DejaVu Sans (fonts-dejavu-core)";
    std::vector<std::string> names;
    for (const auto& page : host.GetPageGroup().GetPages()) names.push_back(page.name);
    EXPECT_NE(std::find(names.begin(), names.end(), "Debug Overlay"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Particles"), names.end());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_FALSE(host.GetDebugOverlay().GetSections().empty()) << "the default sections";
    EXPECT_EQ(host.GetSettingsPath(), m_folder.Path() + "/" + ToolsHost::SETTINGS_FILE);
}

// The unnamed collector is the host's while it lives, so that engine code's
// debug shapes are drawn; one registered before is left to its owner.
TEST_F(ToolsHostTest, TheHostRegistersTheUnnamedCollectorForItsLife) {
    ASSERT_EQ(DebugPrimitiveCollectorBasic::GetCollector(""), nullptr);
    ASSERT_TRUE(PrimitiveShaderFamily::Create());
    {
        ToolsHost host(*m_core, m_input, Filename(m_folder.Path().c_str()));
        EXPECT_TRUE(host.OwnsCollector());
        DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
        ASSERT_NE(collector, nullptr);
        collector->AddRect2D(math::Rect<int>(10, 10, 20, 20), false, DebugDataBasic(0xFFFF0000u, 0));
        Frame(host);
        EXPECT_TRUE(collector->GetRenderGroups<DebugPrimitiveCollectorBasic::Rect2D>().GetRenderGroup(0).empty())
            << "drawn, then emptied";
    }
    PrimitiveShaderFamily::Destroy();
    EXPECT_EQ(DebugPrimitiveCollectorBasic::GetCollector(""), nullptr);
    DebugPrimitiveCollectorBasic::Config config;
    DebugPrimitiveCollectorBasic::CreateCollector("", config);
    {
        ToolsHost host(*m_core, m_input, Filename(m_folder.Path().c_str()));
        EXPECT_FALSE(host.OwnsCollector());
    }
    EXPECT_NE(DebugPrimitiveCollectorBasic::GetCollector(""), nullptr);
    DebugPrimitiveCollectorBasic::DestroyCollector("");
}

// The requests reach the host at its frame: "tweakpages" opens the window,
// which then takes the pointer before the game; typed again it closes it.
// "debugoverlay" shows the overlay.
TEST_F(ToolsHostTest, TheRequestsToggleTheWindowAndShowTheOverlay) {
    ToolsHost host(*m_core, m_input, Filename(m_folder.Path().c_str()));
    EXPECT_FALSE(host.IsDebugOverlayShown());
    ToolsRequests::Instance().ToggleTweakPages();
    ToolsRequests::Instance().ShowDebugOverlay();
    Frame(host);
    ASSERT_TRUE(host.IsTweakPagesShown());
    EXPECT_TRUE(host.IsDebugOverlayShown());
    ::tvk::tweak::Window& window = *host.GetWindow();
    // A press on the title strip, through the input service, starts a drag.
    float x = float(window.GetPosX() + window.GetWidth() / 2);
    float y = float(window.GetPosY() + ToolsHost::WINDOW_BORDER / 2);
    m_core->GetScaleManager().InterfaceToScreenPosition(x, y, false);
    m_input.OnLMouseDown(x, y);
    EXPECT_TRUE(window.IsDragging());
    m_input.OnLMouseUp(x, y);

    ToolsRequests::Instance().ToggleTweakPages();
    Frame(host);
    EXPECT_FALSE(host.IsTweakPagesShown());
    ToolsRequests::Instance().ToggleTweakPages();
    ToolsRequests::Instance().ToggleTweakPages();
    Frame(host);
    EXPECT_FALSE(host.IsTweakPagesShown()) << "two toggles in one frame";
}

// "engineconsole" opens the window over the host's console, fed with the
// client console's lines; a line typed in it runs in the client's console.
TEST_F(ToolsHostTest, TheEngineConsoleShowsAndRunsInTheClientsConsole) {
    console::Console client;
    int ran = 0;
    client.AddCommand("ping", [&]() {
        ++ran;
        client.AddMessage(console::LINETYPE_RESULT, "pong");
    }, -1);
    client.AddMessage(console::LINETYPE_PLAIN, "the client's line");
    EngineConsoleFeed::Instance().Attach(client);
    {
        ToolsHost host(*m_core, m_input, Filename(m_folder.Path().c_str()));
        ToolsRequests::Instance().OpenEngineConsole();
        Frame(host);
        ASSERT_TRUE(host.IsEngineConsoleOpen());
        ASSERT_EQ(host.GetMirrorConsole().GetMessageHistory().size(), 1u);
        EXPECT_STREQ(host.GetMirrorConsole().GetMessageHistory()[0].m_text.c_str(), "the client's line");
        // Typed through the input service: the window's handler is first.
        m_input.OnKeyUp(36);
        for (char c : std::string("ping")) m_input.OnKeyChar(c);
        m_input.OnKeyDown(36);
        Frame(host);
        EngineConsoleFeed::Instance().RunTypedLines(client);
        client.RunPendingCommands(0.0f);
        EXPECT_EQ(ran, 1);
        Frame(host);
        EXPECT_STREQ(host.GetMirrorConsole().GetMessageHistory().back().m_text.c_str(), "pong");
        EXPECT_NE(m_input.GetActiveInputHandler(), m_input.GetDefaultInputHandler()) << "the window's selected";
    }
    // The host went with its window open: the game's handler is active again,
    // not the one that went with it.
    EXPECT_EQ(m_input.GetActiveInputHandler(), m_input.GetDefaultInputHandler());
    EngineConsoleFeed::Instance().Detach(client);
}

// A font file that is not there costs the text panels, nothing else.
TEST_F(ToolsHostTest, WithoutItsFontTheHostDrawsNoTextAndGoesOn) {
    ToolsHost host(*m_core, m_input, Filename(m_folder.Path().c_str()), m_folder.Path() + "/missing.ttf");
    EXPECT_FALSE(host.HasFont());
    ToolsRequests::Instance().ToggleTweakPages();
    ToolsRequests::Instance().ShowDebugOverlay();
    Frame(host);
    EXPECT_TRUE(host.IsTweakPagesShown());
    EXPECT_TRUE(host.IsDebugOverlayShown());
}

// The slot makes the host on the first version-7 frame, keeps it while they
// last, and drops it on a classic one.
TEST_F(ToolsHostTest, TheSlotKeepsAHostWhileTheFramesAreVersion7) {
    int made = 0;
    ToolsHostSlot slot([&](::tvk::graphics::MW7Core& core) {
        ++made;
        return std::make_unique<ToolsHost>(core, m_input, Filename(m_folder.Path().c_str()));
    });
    ToolsHost::FrameView view;
    ::tvk::render::RenderContext& context = ::tvk::graphics::MW7Core::GetRenderContext();
    slot.OnFrame(context, nullptr, nullptr);
    EXPECT_EQ(slot.Get(), nullptr);
    slot.OnFrame(context, m_core.get(), &view);
    slot.OnFrame(context, m_core.get(), &view);
    EXPECT_NE(slot.Get(), nullptr);
    EXPECT_EQ(made, 1);
    slot.OnFrame(context, nullptr, nullptr);
    EXPECT_EQ(slot.Get(), nullptr);
    EXPECT_EQ(DebugPrimitiveCollectorBasic::GetCollector(""), nullptr);
}

}  // namespace
}  // namespace tvk::quellmark
