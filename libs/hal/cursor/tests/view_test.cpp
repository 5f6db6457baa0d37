/*
 * Checks that an RGBA image given to an OpenGL view becomes the SDL cursor, that a reset or an
 * unusable image brings back the default one, and that an image rejects pixels of the wrong size.
 * The fixture joins a window and a view. The cursor tests change the cursor, pump the window
 * events so that the queued change runs, and then compare SDL's current cursor with its default.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "image/rgba_image.h"
#include "log_capture.h"
#include "hal/window/tests/window_fixture.h"

namespace tvk::test {
namespace {

class CursorViewTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // After a skip, window stays null; gtest still runs TearDown, hence the null test there.
        if (IsSkipped()) return;
        window = std::make_unique<Window>(&app, systemParams, Params());
        view = make_shared<OpenGLView>(0.0f, 0.0f, 640.0f, 480.0f, window.get(), &input);
        window->SetView(view);
    }
    void TearDown() override {
        if (window) window->SetView(shared_ptr<OpenGLView>());
        view.reset();
        window.reset();
        WindowFixture::TearDown();
    }

    static RGBAImage Image(uint32_t w, uint32_t h) {
        RGBAImage image(w, h);
        // Bytes wrap at 256: byte 36 is 252 and byte 37 is 3, so neighbours differ and a shifted
        // copy would fail the comparison.
        for (size_t i = 0; i < image.GetByteSize(); ++i) image.GetPixels()[i] = uint8_t(i * 7);
        return image;
    }

    std::unique_ptr<Window> window;
    shared_ptr<OpenGLView> view;
};

TEST_F(CursorViewTest, ImageBecomesTheCursorAndResetBringsBackTheSystemOne) {
    const RGBAImage image = Image(32, 32);
    view->SetCursor(image, 0, 0);
    {
        // The block must end before PumpEvents, as ApplyCursor takes this mutex too.
        std::lock_guard<std::mutex> lock(view->GetCursorMutex());
        SDL_Surface* surface = view->GetCursorImage();
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->w, 32);
        EXPECT_EQ(surface->h, 32);
        // The surface reads a copy of the pixels, not the caller's image.
        EXPECT_NE(surface->pixels, static_cast<const void*>(image.GetData()));
        EXPECT_EQ(std::memcmp(surface->pixels, image.GetData(), image.GetByteSize()), 0);
        EXPECT_EQ(view->GetCursorHotspot(), (std::pair<double, double>(0.0, 0.0)));
    }
    window_thread::PumpEvents();
    EXPECT_NE(SDL_GetCursor(), SDL_GetDefaultCursor());

    // Column 15 is the last one of a 16-pixel-wide image, so this hot spot is still valid.
    view->SetCursor(Image(16, 16), 15, 3);
    EXPECT_EQ(view->GetCursorHotspot(), (std::pair<double, double>(15.0, 3.0)));
    window_thread::PumpEvents();
    EXPECT_NE(SDL_GetCursor(), SDL_GetDefaultCursor());

    view->ResetCursor();
    EXPECT_EQ(view->GetCursorImage(), nullptr);
    window_thread::PumpEvents();
    EXPECT_EQ(SDL_GetCursor(), SDL_GetDefaultCursor());
}

TEST_F(CursorViewTest, UnusableCursorsFallBackToTheSystemCursor) {
    // The empty image is turned down in SetCursor; the 8x8 one passes there and fails in
    // ApplyCursor, since its columns are 0 to 7.
    struct Case {
        const char* name;
        RGBAImage image;
        unsigned hotX, hotY;
        const char* log;
    } cases[] = {
        {"empty image", RGBAImage(), 0, 0, "is not usable"},
        {"hot spot outside the image", Image(8, 8), 8, 0, "Failed to make the cursor"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, and before SetCursor, which logs the first message itself.
        LogCapture log;
        view->SetCursor(c.image, c.hotX, c.hotY);
        window_thread::PumpEvents();
        EXPECT_EQ(SDL_GetCursor(), SDL_GetDefaultCursor()) << c.name;
        EXPECT_TRUE(log.Contains(c.log)) << c.name;
    }
}

TEST(RGBAImage, PixelsMustMatchTheSize) {
    // 3 * 2 pixels * 4 bytes = 24; one byte less makes the image invalid and its byte size 0.
    EXPECT_EQ(RGBAImage(3, 2).GetByteSize(), 24u);
    EXPECT_FALSE(RGBAImage(3, 2, std::vector<uint8_t>(23)).IsValid());
    EXPECT_EQ(RGBAImage(3, 2, std::vector<uint8_t>(23)).GetByteSize(), 0u);
    const RGBAImage ok(3, 2, std::vector<uint8_t>(24, 9));
    EXPECT_TRUE(ok.IsValid());
    EXPECT_EQ(ok.GetWidth(), 3u);
    EXPECT_EQ(ok.GetHeight(), 2u);
    EXPECT_EQ(ok.GetData()[23], 9);
}

}  // namespace
}  // namespace tvk::test
