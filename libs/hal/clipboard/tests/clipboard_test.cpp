#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "clipboard_lock.h"
#include "dummy_video.h"
#include "hal/clipboard/clipboard.h"

namespace tvk {
namespace {

// The tests run in parallel processes, and a real display's clipboard is
// shared between them, so they use the video driver without a window
// system: SDL then keeps the clipboard inside the process, and the layer's
// own rules (embedded zeros, ignored lengths, empty text) are what is tested.
class PlatformClipboard : public ::testing::Test {
protected:
    void SetUp() override {
        if (!m_video.Start()) GTEST_SKIP() << "no video: " << SDL_GetError();
    }
    ::tvk::test::DummyVideo m_video;
};

TEST_F(PlatformClipboard, TextRoundTripsAsUtf8) {
    const ::tvk::test::ClipboardLock clipboardLock;
    const std::string texts[] = {"plain", "Grüße, ☃ and 𝄞", "two\nlines\tand a tab"};
    for (const std::string& text : texts) {
        ASSERT_TRUE(Clipboard::SetText(text.c_str(), static_cast<int>(text.size())));
        std::string out;
        EXPECT_TRUE(Clipboard::GetText(out));
        EXPECT_EQ(out, text);
    }
}

TEST_F(PlatformClipboard, SetTextStopsAtAnEmbeddedZeroAndIgnoresTheLength) {
    const ::tvk::test::ClipboardLock clipboardLock;
    const char text[] = "before\0after";
    ASSERT_TRUE(Clipboard::SetText(text, static_cast<int>(sizeof(text) - 1)));
    std::string out;
    EXPECT_TRUE(Clipboard::GetText(out));
    EXPECT_EQ(out, "before");
    ASSERT_TRUE(Clipboard::SetText("abcdef", 2));
    EXPECT_TRUE(Clipboard::GetText(out));
    EXPECT_EQ(out, "abcdef");
}

TEST_F(PlatformClipboard, GetTextLeavesOutAloneWhenThereIsNoText) {
    const ::tvk::test::ClipboardLock clipboardLock;
    ASSERT_TRUE(Clipboard::SetText("", 0));
    std::string out = "kept";
    EXPECT_TRUE(Clipboard::GetText(out));
    EXPECT_EQ(out, "kept");
}

}  // namespace
}  // namespace tvk
