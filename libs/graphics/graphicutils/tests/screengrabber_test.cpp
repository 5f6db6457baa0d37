// Screenshots of a real back buffer: PNG files and in-memory PNGs, their
// names, their orientation and the failure paths.
#include <GL/glew.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assert_capture.h"
#include "file_test_folder.h"
#include "graphics/graphicutils/screengrabber.h"
#include "hal/render/device/tests/render_test_fixture.h"
#include "log_capture.h"
#include "png_read.h"

namespace tvk::graphicutils {
namespace {

namespace fs = std::filesystem;

using Image = test::RgbaImage;

// A file that cannot be opened gives an empty vector and no error, because the stream iterator is
// at its end from the start.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compares red, green and blue; alpha is left out.
bool SameColour(const uint8_t* p, uint8_t r, uint8_t g, uint8_t b) { return p[0] == r && p[1] == g && p[2] == b; }

// Gives a test its own grabber and an empty folder to write into. The usual path is to create the
// contexts, queue requests, draw one frame through DrawAndGrab, which takes and writes the shots,
// and then look at the files, the memory list or the log.
class ScreengrabberTest : public test::RenderDeviceFixture {
protected:
    void SetUp() override {
        RenderDeviceFixture::SetUp();
        if (IsSkipped()) return;
        // The pointer is not kept: the grabber is reached through Instance() and ended by
        // Destroy() in TearDown.
        new Screengrabber();
        std::string pattern = tvk::test::TemporaryFilesFolder() + "/screengrabber-XXXXXX";
        // mkdtemp replaces the X's in place, which is why the pattern is a writable string, and
        // afterwards the string names the new folder. As the folder is new for each test, the
        // checks for missing files cannot meet leftovers.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }

    void TearDown() override {
        Screengrabber::Destroy();
        // The path is empty when SetUp stopped before the folder was made. The error code overload
        // keeps a failed removal from throwing out of TearDown.
        if (!m_dir.empty()) {
            std::error_code ignored;
            fs::remove_all(m_dir, ignored);
        }
        RenderDeviceFixture::TearDown();
    }

    Screengrabber& Grabber() { return Screengrabber::Instance(); }
    std::string Path(const char* name) const { return (m_dir / name).string(); }

    // Draws one frame, bottom half in one colour and top half in another,
    // lets the grabber take it and presents it.
    void DrawAndGrab(const math::Vector4& bottom, const math::Vector4& top) {
        render::RenderContext& context = Primary();
        // The context is its own lock and is held for the whole frame, from Begin to Present.
        std::lock_guard<render::RenderContext> lock(context);
        // A fatal failure here leaves this helper but not the test that called it, so the test's
        // own checks still run.
        ASSERT_TRUE(context.Begin());
        context.ClearRenderTargets(&bottom, 1);
        const GLint w = GLint(context.GetBackBufferWidth());
        const GLint h = GLint(context.GetBackBufferHeight());
        glEnable(GL_SCISSOR_TEST);
        // GL counts scissor rows from the bottom. Taking h - h / 2 as the height covers odd sizes
        // too: with h = 5 the box starts at row 2 and is 3 rows high, reaching the top.
        glScissor(0, h / 2, w, h - h / 2);  // the window's upper half
        context.ClearRenderTargets(&top, 1);
        // A scissor left on would also limit later clears, such as the full clear that starts the
        // next frame.
        glDisable(GL_SCISSOR_TEST);
        context.End();
        // The grab has to come before Present, since the content of the back buffer is undefined
        // once the buffers are swapped.
        Grabber().OnScreenGrabbed();
        context.Present();
    }

    void DrawAndGrab(const math::Vector4& colour) { DrawAndGrab(colour, colour); }

    fs::path m_dir;
};

const math::Vector4 RED(1.0f, 0.0f, 0.0f, 1.0f);
const math::Vector4 BLUE(0.0f, 0.0f, 1.0f, 1.0f);
// The channels times 255 are whole numbers, so rounding cannot shift the stored bytes, and all
// three differ, so swapped channels would show.
const math::Vector4 TEAL(0.2f, 0.6f, 0.4f, 1.0f);  // 51, 153, 102

TEST_F(ScreengrabberTest, WritesThePngOfTheClearedColour) {
    ASSERT_TRUE(CreateContexts());
    Grabber().RequestScreenshot(Path("teal"));
    DrawAndGrab(TEAL);

    Image image;
    ASSERT_TRUE(test::ReadPngFile(Path("teal.png"), image));
    EXPECT_EQ(image.width, Primary().GetBackBufferWidth());
    EXPECT_EQ(image.height, Primary().GetBackBufferHeight());
    // Counting gives one failure with a total, where an expectation per pixel would report every
    // wrong pixel by itself.
    size_t wrong = 0;
    for (unsigned y = 0; y < image.height; ++y) {
        for (unsigned x = 0; x < image.width; ++x) {
            if (!SameColour(image.Pixel(x, y), 51, 153, 102)) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0u);
}

TEST_F(ScreengrabberTest, FirstPngRowIsTheTopOfTheScreen) {
    ASSERT_TRUE(CreateContexts());
    Grabber().RequestScreenshot(Path("halves"));
    DrawAndGrab(RED, BLUE);
    Image image;
    ASSERT_TRUE(test::ReadPngFile(Path("halves.png"), image));
    // In an image of one row the first and last rows would be the same, and the two checks below
    // could not both hold.
    ASSERT_GT(image.height, 1u);
    // GL hands rows over from the bottom up while a PNG stores the top row first. Row 0 must
    // therefore be blue, the colour of the window's upper half.
    EXPECT_TRUE(SameColour(image.Pixel(0, 0), 0, 0, 255));
    EXPECT_TRUE(SameColour(image.Pixel(0, image.height - 1), 255, 0, 0));
}

TEST_F(ScreengrabberTest, NamesGetThePngExtensionUnlessTheyEndInIt) {
    ASSERT_TRUE(CreateContexts());
    struct Case {
        const char* requested;
        const char* written;
    };
    // The match is case sensitive, so "shot.PNG" gets a second extension. A name that is nothing
    // but ".png" gets one as well.
    const Case cases[] = {{"shot", "shot.png"}, {"shot2.png", "shot2.png"}, {"shot.PNG", "shot.PNG.png"},
                          {"x", "x.png"},       {".png", ".png.png"}};
    const fs::path previous = fs::current_path();
    // The working folder belongs to the whole process. It has to stay changed until DrawAndGrab
    // returns, because the files are written during that frame and not at the request, and it is
    // put back before the checks.
    fs::current_path(m_dir);  // bare names are paths relative to the working folder
    test::LogCapture log;
    // All five requests are queued first and served by a single frame.
    for (const Case& c : cases) Grabber().RequestScreenshot(c.requested);
    DrawAndGrab(TEAL);
    fs::current_path(previous);
    for (const Case& c : cases) {
        EXPECT_TRUE(fs::exists(m_dir / c.written)) << c.requested;
        EXPECT_TRUE(log.Contains(std::string("Writing screenshot to: ") + c.written)) << c.requested;
    }
    EXPECT_FALSE(fs::exists(m_dir / "shot.png.png"));
    EXPECT_FALSE(fs::exists(m_dir / "shot2.png.png"));
}

TEST_F(ScreengrabberTest, RequestsOfOneFrameShareOneReadBack) {
    ASSERT_TRUE(CreateContexts());
    Grabber().RequestScreenshot(Path("a"));
    Grabber().RequestScreenshot(Path("b"));
    DrawAndGrab(RED, BLUE);
    const std::vector<uint8_t> a = ReadBytes(m_dir / "a.png");
    const std::vector<uint8_t> b = ReadBytes(m_dir / "b.png");
    // Two missing files would both read as empty and compare equal, so emptiness is ruled out
    // first.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);

    // Taken requests are gone: the next frame writes nothing.
    fs::remove(m_dir / "a.png");
    // With a.png deleted, a request that had stayed in the queue would create it again in this
    // frame.
    DrawAndGrab(TEAL);
    EXPECT_FALSE(fs::exists(m_dir / "a.png"));
}

TEST_F(ScreengrabberTest, MemoryModeKeepsPngsAndWritesNoFile) {
    ASSERT_TRUE(CreateContexts());
    Grabber().SetScreenshotSaveMode(Screengrabber::SAVE_MODE_MEMORY);
    Grabber().RequestScreenshot(Path("first"));
    Grabber().RequestScreenshot(Path("second.png"));
    DrawAndGrab(TEAL);

    EXPECT_FALSE(fs::exists(m_dir / "first.png"));
    EXPECT_FALSE(fs::exists(m_dir / "second.png"));
    // This refers to the grabber's own list, so it is used up before the list is cleared below.
    const std::vector<Screengrabber::ScreenshotData>& shots = Grabber().GetRecentScreenshotData();
    ASSERT_EQ(shots.size(), 2u);
    // The stored names carry the added extension just as file names do, and the entries keep the
    // order of the requests.
    EXPECT_EQ(shots[0].second, Path("first.png"));
    EXPECT_EQ(shots[1].second, Path("second.png"));
    for (const Screengrabber::ScreenshotData& shot : shots) {
        // The packet is handed over rewound, so reading can start at the first byte.
        EXPECT_EQ(shot.first.GetPos(), 0u);
        Image image;
        ASSERT_TRUE(test::ReadPngMemory(shot.first.GetDataPtr(), shot.first.GetSize(), image));
        EXPECT_EQ(image.width, Primary().GetBackBufferWidth());
        EXPECT_TRUE(SameColour(image.Pixel(0, 0), 51, 153, 102));
    }
    Grabber().ClearRecentScreenshotData();
    EXPECT_TRUE(Grabber().GetRecentScreenshotData().empty());
}

TEST_F(ScreengrabberTest, BothModesWriteFileAndMemory) {
    ASSERT_TRUE(CreateContexts());
    // The modes are bits and can be combined.
    Grabber().SetScreenshotSaveMode(Screengrabber::SAVE_MODE_FILE | Screengrabber::SAVE_MODE_MEMORY);
    Grabber().RequestScreenshot(Path("both"));
    DrawAndGrab(TEAL);
    ASSERT_EQ(Grabber().GetRecentScreenshotData().size(), 1u);
    const Packet& png = Grabber().GetRecentScreenshotData()[0].first;
    const std::vector<uint8_t> file = ReadBytes(m_dir / "both.png");
    // The file and the packet must hold the same PNG byte for byte, not merely the same picture.
    EXPECT_EQ(file, std::vector<uint8_t>(png.GetDataPtr(), png.GetDataPtr() + png.GetSize()));
}

TEST_F(ScreengrabberTest, EmptyNameIsRefused) {
    ASSERT_TRUE(CreateContexts());
    Grabber().SetScreenshotSaveMode(Screengrabber::SAVE_MODE_MEMORY);
    test::LogCapture log;
    Grabber().RequestScreenshot("");
    ASSERT_EQ(log.Count("Screenshot fileName is empty. Not adding request."), 1u);
    // The message must also be logged as an error, so its line is looked up and searched for the
    // level.
    for (const std::string& line : log.Lines()) {
        if (line.find("Screenshot fileName is empty") != std::string::npos) {
            EXPECT_NE(line.find("ERROR"), std::string::npos) << line;
        }
    }
    // Memory mode is on, so a request that had been queued after all would show up in the list
    // after this frame.
    DrawAndGrab(TEAL);
    EXPECT_TRUE(Grabber().GetRecentScreenshotData().empty());
    EXPECT_FALSE(log.Contains("Writing screenshot"));
}

TEST_F(ScreengrabberTest, FailedWriteIsLoggedAndTheRestAreWritten) {
    ASSERT_TRUE(CreateContexts());
    test::LogCapture log;
    // The bad path is queued before the good one, so b.png can exist only if the failure does not
    // end the run through the queue.
    Grabber().RequestScreenshot(Path("missing/folder/a"));
    Grabber().RequestScreenshot(Path("b"));
    DrawAndGrab(TEAL);
    EXPECT_TRUE(log.Contains("Failed to write PNG screenshot for: " + Path("missing/folder/a.png")));
    EXPECT_TRUE(fs::exists(m_dir / "b.png"));
}

TEST_F(ScreengrabberTest, RequestsWaitForAPrimaryContext) {
    Grabber().RequestScreenshot(Path("later"));
    // Without a primary context the request must stay queued rather than be dropped. The first
    // frame after CreateContexts then serves it.
    Grabber().OnScreenGrabbed();  // no context to read from yet
    EXPECT_FALSE(fs::exists(m_dir / "later.png"));
    ASSERT_TRUE(CreateContexts());
    DrawAndGrab(TEAL);
    EXPECT_TRUE(fs::exists(m_dir / "later.png"));
}

TEST_F(ScreengrabberTest, ListenersAreStoredNotCalled) {
    ASSERT_TRUE(CreateContexts());
    int calls = 0;
    int* pCalls = &calls;
    Grabber().RegisterOnScreenGrabbedListener([pCalls](const Screengrabber::PixelBuffer&) { ++*pCalls; });
    Grabber().RequestScreenshot(Path("listened"));
    // A screenshot really is taken here, so the zero below means that registering a listener leads
    // to no call, and not that there was nothing to report.
    DrawAndGrab(TEAL);
    EXPECT_EQ(calls, 0);
}

// Runs without the device fixture, so the test makes and destroys the grabber itself.
TEST(ScreengrabberAlone, FrameWithoutRequestsTouchesNoDevice) {
    test::AssertCapture capture;
    Screengrabber* grabber = new Screengrabber();
    EXPECT_EQ(grabber->GetScreenshotSaveMode(), Screengrabber::SAVE_MODE_FILE);
    // With an empty queue the grabber must return before it asks for a device; the assert count
    // below checks that.
    grabber->OnScreenGrabbed();  // there is no render device at all
    EXPECT_EQ(capture.Count(), 0u);
    Screengrabber::Destroy();
}

// Feeds the packet two chunks, as an encoder would deliver them. The second must be added behind
// the first, giving 3 + 2 = 5 bytes, even though the position reads 0 afterwards.
TEST(ScreengrabberAlone, EncoderOutputAccumulatesAndRewinds) {
    Packet packet;
    unsigned char first[] = {1, 2, 3};
    unsigned char second[] = {4, 5};
    Screengrabber::WritePNGDataToPacket(&packet, first, 3);
    Screengrabber::WritePNGDataToPacket(&packet, second, 2);
    ASSERT_EQ(packet.GetSize(), 5u);
    EXPECT_EQ(packet.GetPos(), 0u);
    for (unsigned i = 0; i < 5; ++i) EXPECT_EQ(packet.GetDataPtr()[i], i + 1);
}

}  // namespace
}  // namespace tvk::graphicutils
