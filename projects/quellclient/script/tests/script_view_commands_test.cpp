// The window, camera and view commands run by the interpreter inside a real
// client: scripts in the fixture encoder's text form change the device
// options, the display ratio, the camera and the view's zoom rules, and read
// them back; a screenshot is taken by the real grabber from a drawn frame
// and read back as a PNG from a temporary folder.
#include <GL/glew.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client_home.h"
#include "file_test_folder.h"
#include "graphics/graphicutils/screengrabber.h"
#include "hal/time/date_tools.h"
#include "hal/render/device/tests/render_test_fixture.h"
#include "log_capture.h"
#include "png_read.h"
#include "quellclient/camera/camera_state.h"
#include "quellclient/client/client.h"
#include "quellclient/options/computer_settings.h"
#include "quellclient/options/device_options.h"
#include "quellclient/quell_client.h"
#include "quellclient/scene/scene_draw.h"
#include "quellclient/script/tests/script_client_fixture.h"
#include "quellclient/script/tests/script_text_test.h"
#include "quellclient/sidebars/window_layout.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"
#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"

namespace tvk::quellmark::test {
namespace {

namespace fs = std::filesystem;

// Runs window, camera and view commands inside a client and checks the result both through
// commands that read it back and on the client's own objects. Client state lasts from one script
// to the next within a test, so several checks depend on the runs before them. A second fixture
// covers screenshots with a recording host and a render device: a script asks for the shot, a
// drawn frame delivers it, and the test then looks at the files on disk.
class ViewCommands : public ::testing::Test, public ClientScripts {
protected:
    SceneDraw::ZoomRules& rules() { return client().GetSceneDraw().GetZoomRules(); }
    void TearDown() override {
        if (HasFailure()) m_archive.PrintScripts(std::cout);
    }
};

TEST_F(ViewCommands, TheDisplayRatioNeverFallsBelowSixteenByNine) {
    // The int is the ratio in thousandths: 2400 gives 2.4, while 1500 would give 1.5 and is raised
    // to the floor, as is a negative number.
    struct Case {
        int32_t n;
        float ratio;
    } cases[] = {{1500, 1.77778f}, {2000, 2.0f}, {-1, 1.77778f}, {2400, 2.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_FALSE(RunScript("push_constant_int " + std::to_string(c.n) + "; 5310 0").raised);
        // This comparison allows four units in the last place. 1.77778 is about 19 units away from
        // 16/9 as a float, so the floor has to be the rounded number itself.
        EXPECT_FLOAT_EQ(client().GetWindowLayout().GetDisplayRatio(), c.ratio);
    }
}

TEST_F(ViewCommands, WindowModeSizeAndTopmostGoToTheDeviceOptions) {
    device().SetWindowMode(CLIENT_WINDOW_MODE_RESIZABLE);
    // Setter and getter run in one script, and the single int in the result shows that 5307 took
    // its operand off the stack. Mode 3 reads back as 2, and 0 further down reads back as 1.
    EXPECT_EQ(RunScript("push_constant_int 3; 5307 0; 5306 0").ints, (std::vector<int32_t> {2}));
    EXPECT_EQ(RunScript("push_constant_int 1; 5309 0; 5308 0").ints, (std::vector<int32_t> {1}));
    EXPECT_EQ(RunScript("push_constant_int 0; 5307 0; 5306 0").ints, (std::vector<int32_t> {1}));

    // The size is noted first because a zero on either side must leave both sides alone: 800 by 0
    // does not change the width either.
    const int32_t width = device().GetWindowWidth(), height = device().GetWindowHeight();
    RunScript("push_constant_int 800; push_constant_int 0; 5311 0");
    RunScript("push_constant_int 0; push_constant_int 700; 5311 0");
    EXPECT_EQ(device().GetWindowWidth(), width);
    EXPECT_EQ(device().GetWindowHeight(), height);
    RunScript("push_constant_int 1000; push_constant_int 700; 5311 0");
    EXPECT_EQ(device().GetWindowWidth(), 1000);
    EXPECT_EQ(device().GetWindowHeight(), 700);

    // The operand is a flag, so 5 switches topmost on.
    RunScript("push_constant_int 5; 5312 0");
    EXPECT_TRUE(device().GetWindowTopmost());
    RunScript("push_constant_int 0; 5312 0");
    EXPECT_FALSE(device().GetWindowTopmost());

    RunScript("push_constant_int 3; 6213 0");
    // The -1 must not disturb the quality that stands after the first call; a later 0 does set it
    // to NONE.
    RunScript("push_constant_int -1; 6213 0");
    EXPECT_EQ(device().GetUIQuality(), ScaledUIQuality::LANCZOS2);
    RunScript("push_constant_int 0; 6213 0");
    EXPECT_EQ(device().GetUIQuality(), ScaledUIQuality::NONE);

    device().SetScreenshotPath("/pictures/here");
    EXPECT_EQ(RunScript("5352 0").strings, (std::vector<std::string> {"/pictures/here"}));
}

TEST_F(ViewCommands, ViewZoomsOnTheLogarithmicScale) {
    // The linear value is 2 to the power 7 + n / 256: 0 gives 128, 256 gives 256, 512 gives 512
    // and -256 gives 64. Results are cut to whole numbers, so 2047 becomes 32679, which reads back
    // as 2046 and not 2047. A result below 1 is replaced by the default 256, for the small and the
    // large zoom alike.
    struct Case {
        std::string args;
        int16_t small, large;
        std::vector<int32_t> readBack;
    } cases[] = {
        {"0; push_constant_int 256", 128, 256, {0, 256}},
        // linear(-2000) is 0, so the default stands in for it.
        {"-2000; push_constant_int 0", 256, 128, {256, 0}},
        {"512; push_constant_int -256", 512, 64, {512, -256}},
        // Past 32 bits (2^38, and infinity for the largest value) the result
        // stops at the top of the range instead of being undefined; cut to
        // 16 bits that is below 1 and the default stands in.
        {"8000; push_constant_int 2147483647", 256, 256, {256, 256}},
        {"-2000000000; push_constant_int 2047", 256, 32679, {256, 2046}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // args begins with the bare first number and carries the second push instruction itself,
        // so only the first instruction's name is added here.
        EXPECT_FALSE(RunScript("push_constant_int " + c.args + "; 6200 0").raised);
        EXPECT_EQ(rules().small, c.small);
        EXPECT_EQ(rules().large, c.large);
        EXPECT_EQ(RunScript("6205 0").ints, c.readBack);
    }
    EXPECT_DOUBLE_EQ(ScriptRunnerImpl::LOG_E_2, 0.6931471805599453);
    EXPECT_EQ(ScriptRunnerImpl::ConvertCameraLogarithmicToLinearScale(2147483647), 2147483647);
    // The logarithm of 0 is minus infinity, which stops at the lowest int. That value is written
    // as a subtraction because 2147483648 does not fit an int before the minus is applied.
    EXPECT_EQ(ScriptRunnerImpl::ConvertCameraLinearToLogarithmicScale(0), -2147483647 - 1);
    // A negative number has no real logarithm, and the conversion answers 0 for it.
    EXPECT_EQ(ScriptRunnerImpl::ConvertCameraLinearToLogarithmicScale(-5), 0);
}

TEST_F(ViewCommands, CameraZoomPairAndViewLimits) {
    EXPECT_EQ(RunScript("push_constant_int 300; push_constant_int 400; 6201 0; 6204 0").ints,
              (std::vector<int32_t> {300, 400}));
    // Values below 1 are replaced one by one, the first by 256 and the second by 320; the next
    // check mixes a good first value with a bad second one.
    EXPECT_EQ(RunScript("push_constant_int 0; push_constant_int 0; 6201 0; 6204 0").ints,
              (std::vector<int32_t> {256, 320}));
    // Cut to 16 bits first: 65536 + 300 is 300.
    EXPECT_EQ(RunScript("push_constant_int 65836; push_constant_int -5; 6201 0; 6204 0").ints,
              (std::vector<int32_t> {300, 320}));

    // The operands are the minimum, the maximum, then the lowest and the highest ratio. A maximum
    // of 20 under a minimum of 50 is raised to 50, and a highest ratio of 0 becomes 32767, in
    // effect no limit.
    RunScript("push_constant_int 50; push_constant_int 20; push_constant_int 10; push_constant_int 0; 6202 0");
    EXPECT_EQ(rules().min, 50);
    EXPECT_EQ(rules().max, 50);
    EXPECT_EQ(rules().ratioMin, 10);
    EXPECT_EQ(rules().ratioMax, 32767);
    // Here the minimum and the lowest ratio, both below 1, become 1, and the maximum of 0 becomes
    // 32767.
    RunScript("push_constant_int -3; push_constant_int 0; push_constant_int 0; push_constant_int 30; 6202 0");
    EXPECT_EQ(rules().min, 1);
    EXPECT_EQ(rules().max, 32767);
    EXPECT_EQ(rules().ratioMin, 1);
    EXPECT_EQ(rules().ratioMax, 30);

    // No game-screen component laid out yet.
    EXPECT_EQ(RunScript("6203 0").ints, (std::vector<int32_t> {-1, -1}));
}

TEST_F(ViewCommands, CameraAnglesAndHeightUnlessTheServerHasTheCamera) {
    EXPECT_EQ(RunScript("push_constant_int 200; push_constant_int 1500; 5504 0; 5505 0; 5506 0").ints,
              (std::vector<int32_t> {200, 1500}));
    client().GetCameraState().SetCinemaCamera(true);
    // While the cinema camera is on, 5504 still takes its two operands but leaves the angles
    // alone, so the values of the earlier script are read back with nothing else on the stack.
    const ScriptRun held = RunScript("push_constant_int 300; push_constant_int 10; 5504 0; 5505 0; 5506 0");
    EXPECT_EQ(held.ints, (std::vector<int32_t> {200, 1500}));
    client().GetCameraState().SetCinemaCamera(false);

    EXPECT_EQ(RunScript("push_constant_int 40; 5530 0; 5531 0").ints, (std::vector<int32_t> {40}));
    // A negative height is stored as 0.
    EXPECT_EQ(RunScript("push_constant_int -40; 5530 0; 5531 0").ints, (std::vector<int32_t> {0}));
}

TEST_F(ViewCommands, InterfaceZoomAndSafeArea) {
    EXPECT_EQ(RunScript("push_constant_int 150; 6210 0; 6211 0").ints, (std::vector<int32_t> {150}));
    EXPECT_EQ(RunScript("6212 0; 6211 0").ints, (std::vector<int32_t> {100}));
    client().SetSafeArea(10, 20, 30, 40);
    // The expected numbers come from the rectangle the client holds. 6222 and 6223 give the right
    // and bottom edges, not the width and height, hence the sums.
    const math::Rect<int> area = client().GetSafeArea();
    EXPECT_EQ(RunScript("6220 0; 6221 0; 6222 0; 6223 0").ints,
              (std::vector<int32_t> {area.x, area.y, area.x + area.width, area.y + area.height}));
    // One int is discarded, the side-bar requests are queued.
    EXPECT_EQ(RunScript("push_constant_int 9; 6230 0").ints, (std::vector<int32_t> {}));
    EXPECT_FALSE(RunScript("push_constant_int 3; push_constant_int 200; 6231 0; push_constant_int 3; 6232 0")
                     .raised);
}

TEST_F(ViewCommands, AShotWithoutInterfacesHidesThemAndWaits) {
    // mkdtemp replaces the six X characters in place, so it needs the string's writable buffer,
    // and pattern names the real folder afterwards.
    std::string pattern = tvk::test::TemporaryFilesFolder() + "/script-shot-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // The count is taken beforehand because the check is on the two functions this shot adds, not
    // on the total.
    const size_t before = client().GetMainStates().GetScheduledFunctions().GetCount();
    EXPECT_FALSE(RunScript("push_constant_int 0; " + Str(pattern) + "; " + Str("hidden") + "; 5350 0").raised);
    // Mode 0 hides the interfaces as soon as the command runs, before any frame is drawn.
    EXPECT_FALSE(m_toolkit.GetScreen().GetUIVisible());
    EXPECT_EQ(client().GetMainStates().GetScheduledFunctions().GetCount(), before + 2);
    // An empty folder takes the pictures folder as the option.
    device().SetScreenshotPath("");
    RunScript("push_constant_int 1; " + Str("") + "; " + Str("shot") + "; 5350 0");
    EXPECT_EQ(device().GetScreenshotPath(), std::string(client().GetApplicationContext()->GetPictureStorage().c_str()));
    // With an error code remove_all does not throw, so a failed clean-up cannot fail the test.
    std::error_code ignored;
    fs::remove_all(pattern, ignored);
}

// The grabber writes the frame a real render device drew; the scripts run
// through a recording host (no client: the folder is the script's own).
class ScreenshotCommand : public tvk::test::RenderDeviceFixture {
protected:
    void SetUp() override {
        RenderDeviceFixture::SetUp();
        // A skipped test still goes through TearDown, which therefore has to cope with an empty
        // m_dir and no grabber.
        if (IsSkipped()) return;
        ASSERT_TRUE(CreateContexts());
        // The pointer is not kept: the grabber is reached through Instance and released through
        // Destroy in TearDown.
        new graphicutils::Screengrabber();
        ClientScript::ResetCache();
        // The statics outlive the fixture and hold a plain pointer to its member, which TearDown
        // resets to null.
        g_SRStatics.SetHost(&m_host);
        g_SRStatics.SetEngine(&g_interpreterEngine);
        std::string pattern = tvk::test::TemporaryFilesFolder() + "/script-shot-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        // Shots go to this inner folder while the tests list the whole of m_dir, so a file landing
        // one level too high is noticed as well.
        fs::create_directory(m_dir / "inner");
    }
    void TearDown() override {
        if (HasFailure()) m_archive.PrintScripts(std::cout);
        g_SRStatics.SetHost(nullptr);
        g_SRStatics.SetEngine(nullptr);
        ClientScript::SetArchive(nullptr);
        ClientScript::ResetCache();
        if (graphicutils::Screengrabber::InstancePtr() != nullptr) graphicutils::Screengrabber::Destroy();
        std::error_code ignored;
        if (!m_dir.empty()) fs::remove_all(m_dir, ignored);
        RenderDeviceFixture::TearDown();
    }
    // Clears a frame to one colour and lets the grabber take it, which is the moment a requested
    // shot is written. The context stays locked for the whole frame.
    void DrawAndGrab(const math::Vector4& colour) {
        render::RenderContext& context = Primary();
        std::lock_guard<render::RenderContext> lock(context);
        // A failed ASSERT in a helper leaves only the helper; the calling test runs on and fails
        // at its own checks.
        ASSERT_TRUE(context.Begin());
        context.ClearRenderTargets(&colour, 1);
        context.End();
        // The grab comes after the drawing has ended and before Present, since the back buffer's
        // contents are not guaranteed once it has been presented.
        graphicutils::Screengrabber::Instance().OnScreenGrabbed();
        context.Present();
    }
    std::vector<fs::path> Files(const fs::path& dir) const {
        std::vector<fs::path> out;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file()) out.push_back(e.path());
        return out;
    }
    // Only asks for the shot; no file can be expected until DrawAndGrab has run.
    ScriptRun Shoot(int32_t mode, const std::string& folder, const std::string& name) {
        return RunLine(m_archive, m_next, "push_constant_int " + std::to_string(mode) + "; " +
                                              ClientScripts::Str(folder) + "; " + ClientScripts::Str(name) + "; 5350 0");
    }

    RecordingHost m_host;
    ScriptArchive m_archive;
    int32_t m_next = 1;
    fs::path m_dir;
};

TEST_F(ScreenshotCommand, TakesTheFrameIntoTheFolderAsAPng) {
    const std::string inner = (m_dir / "inner").string();
    EXPECT_FALSE(Shoot(1, inner, "shot_").raised);
    DrawAndGrab(math::Vector4(0.0f, 1.0f, 0.0f, 1.0f));
    const std::vector<fs::path> files = Files(m_dir);
    // ASSERT stops the test here because the lines below index the first file.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].parent_path(), fs::canonical(inner));
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // name begins with the prefix; the rest of the name varies with the time.
    EXPECT_EQ(files[0].filename().string().rfind("shot_", 0), 0u);
    EXPECT_EQ(files[0].extension(), ".png");
    tvk::test::RgbaImage image;
    ASSERT_TRUE(tvk::test::ReadPngFile(files[0].string(), image));
    ASSERT_EQ(image.width, WINDOW_WIDTH);
    ASSERT_EQ(image.height, WINDOW_HEIGHT);
    // The clear colour 0, 1, 0 must come back as the bytes 0, 255, 0.
    const uint8_t* centre = image.Pixel(WINDOW_WIDTH / 2, WINDOW_HEIGHT / 2);
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[1], 255);
    EXPECT_EQ(centre[2], 0);
}

TEST_F(ScreenshotCommand, AMissingFolderOrAnEscapingNameTakesNothing) {
    const std::string inner = (m_dir / "inner").string();
    // One folder that does not exist, then names with a separator, a parent step or a backslash,
    // each in a folder that does exist.
    struct Case {
        std::string folder, name;
    } cases[] = {
        {(m_dir / "missing").string(), "shot"},
        {inner, "../x"},
        {inner, "a/b"},
        {inner, ".."},
        {inner, "shot\\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder + " " + c.name);
        // A new capture for each case keeps the message of one row from satisfying the next. The
        // refusal goes to the log and is not a script fault.
        tvk::test::LogCapture log;
        EXPECT_FALSE(Shoot(1, c.folder, c.name).raised);
        EXPECT_TRUE(log.Contains("Screenshot path is invalid"));
    }
    // A frame is drawn after the refusals to show that none of them left a shot waiting. Listing
    // all of m_dir would also find the file "../x" makes beside the inner folder.
    DrawAndGrab(math::Vector4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(Files(m_dir).empty());
}

TEST_F(ScreenshotCommand, ALinkStandingUnderTheNameIsNotFollowed) {
    const fs::path inner = m_dir / "inner";
    const fs::path outside = m_dir / "outside.png";
    // The name carries the time to the second: retried until the link is
    // made and the shot asked within one second.
    bool same = false;
    for (int attempt = 0; attempt < 5 && !same; ++attempt) {
        const std::string before = datetools::GetLocalDateAndTimeWithDashes();
        const fs::path link = inner / ("ln" + before + ".png");
        std::error_code ignored;
        fs::remove(link, ignored);
        // The link points at a file that does not exist, so a check that follows links would
        // report the name as free.
        fs::create_symlink(outside, link);
        tvk::test::LogCapture log;
        EXPECT_FALSE(Shoot(1, inner.string(), "ln").raised);
        // If the second changed during the attempt, the shot may have had a different name from
        // the link. Such a run proves nothing and is repeated without looking at the log.
        same = datetools::GetLocalDateAndTimeWithDashes() == before;
        if (same) {
            EXPECT_TRUE(log.Contains("Screenshot path is invalid"));
        }
    }
    ASSERT_TRUE(same);
    DrawAndGrab(math::Vector4(1.0f, 1.0f, 0.0f, 1.0f));
    // Writing through the link would have created this target. The inner folder is not checked,
    // because an attempt that missed its second may have asked for a valid shot.
    EXPECT_FALSE(fs::exists(outside));
}

}  // namespace
}  // namespace tvk::quellmark::test
