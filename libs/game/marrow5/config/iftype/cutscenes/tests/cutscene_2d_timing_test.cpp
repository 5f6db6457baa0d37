// The arithmetic of 2-D cutscene playback that needs no window: fitting the
// design space into a rectangle, the windows an image's opacity registers,
// and the playback clock with its two pause reasons.
#include <gtest/gtest.h>

#include "cachegen/cutscene_2d_encoder.h"
#include "game/marrow5/config/iftype/cutscenes/cutscene_2d.h"
#include "game/marrow5/config/iftype/cutscenes/cutscene_2d_playback_state.h"
#include "game/marrow5/config/iftype/cutscenes/cutscene_2d_resources.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

// The record goes through the real encoder and loader, so a test states its input as plain fields
// and still exercises the binary format. A failed load is only reported by EXPECT_TRUE; the test
// goes on with whatever the cutscene then holds.
Cutscene2D Decoded(const cachegen::CutsceneRecord& record) {
    const std::vector<uint8_t> bytes = cachegen::EncodeCutscene2D(record);
    Packet packet(bytes.data(), bytes.size());
    Cutscene2D cutscene;
    EXPECT_TRUE(cutscene.LoadFromPacket(packet));
    return cutscene;
}

TEST(Cutscene2DTiming, TheDesignSpaceIsFittedAndCentred) {
    struct Case {
        uint16_t w, h;
        math::Rect<int> target;
        float sx, sy;
        math::Rect<int> rect;
    };
    // The tighter axis sets the size and the other is rounded to whole pixels. For 1920x1080 in
    // 1000x1000 the width decides: 1000 * 1080 / 1920 = 562.5, taken as 563, and the top is (1000
    // - 563) / 2 = 218. The target's own offset is added afterwards, 20 + 218 = 238. The vertical
    // scale comes from the rounded height, 563 / 1080, so it differs slightly from the horizontal
    // one.
    const Case cases[] = {
        {1920, 1080, {0, 0, 1280, 720}, 1280.0f / 1920, 720.0f / 1080, {0, 0, 1280, 720}},
        {1920, 1080, {0, 0, 1000, 1000}, 1000.0f / 1920, 563.0f / 1080, {0, 218, 1000, 563}},
        {1920, 1080, {10, 20, 1000, 1000}, 1000.0f / 1920, 563.0f / 1080, {10, 238, 1000, 563}},
        // At its own size into a taller target: centred like every other scale.
        {1920, 1080, {0, 0, 1920, 1200}, 1.0f, 1.0f, {0, 60, 1920, 1080}},
        {1920, 1080, {0, 0, 1920, 1080}, 1.0f, 1.0f, {0, 0, 1920, 1080}},
        // Wider than the design: pillar-boxed.
        {800, 600, {0, 0, 1280, 720}, 960.0f / 800, 720.0f / 600, {160, 0, 960, 720}},
    };
    for (const Case& c : cases) {
        cachegen::CutsceneRecord record;
        record.width = c.w;
        record.height = c.h;
        const auto [scale, rect] = Decoded(record).CalculateCutsceneRescaling(c.target);
        // The float comparison tolerates only a few units in the last place, so it still tells 563
        // / 1080 from the unrounded 562.5 / 1080.
        EXPECT_FLOAT_EQ(scale.x, c.sx) << c.target.width << "x" << c.target.height;
        EXPECT_FLOAT_EQ(scale.y, c.sy) << c.target.width << "x" << c.target.height;
        EXPECT_EQ(rect.x, c.rect.x) << c.target.width << "x" << c.target.height;
        EXPECT_EQ(rect.y, c.rect.y) << c.target.width << "x" << c.target.height;
        EXPECT_EQ(rect.width, c.rect.width) << c.target.width << "x" << c.target.height;
        EXPECT_EQ(rect.height, c.rect.height) << c.target.width << "x" << c.target.height;
    }
}

TEST(Cutscene2DTiming, OpacityKeysGiveTheSpriteWindow) {
    struct Case {
        std::vector<cachegen::CutsceneFloatKey> opacity;
        float start, end;
        // No value means that the image must register no sprite.
        std::optional<std::pair<float, float>> window;
    };
    // Key times count from the scene's start, so a fade-out ending at key 4 in a scene starting at
    // 10 closes the window at 14. The window opens at the zero key before the rise and closes at
    // the first zero key after it: keys 1, 2, 3, 6 give 1 to 3, not 6. A last key above zero keeps
    // the image visible until the scene ends.
    const Case cases[] = {
        {{{0, 0}, {1, 1}, {3, 1}, {4, 0}}, 10, 20, std::pair{10.0f, 14.0f}},
        {{{0, 1}, {5, 1}}, 2, 8, std::pair{2.0f, 8.0f}},  // open ends clamp to the scene
        {{{0, 0}, {2, 0.5f}}, 2, 8, std::pair{2.0f, 8.0f}},
        {{{1, 0}, {2, 1}, {3, 0}, {6, 0}}, 0, 8, std::pair{1.0f, 3.0f}},
        {{{0, 0}, {5, 0}}, 0, 8, std::nullopt},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps a message logged by an earlier case from satisfying
        // the check below.
        test::LogCapture log;
        cachegen::CutsceneRecord record;
        cachegen::CutsceneSceneRecord scene;
        scene.name = "s";
        scene.start = c.start;
        scene.end = c.end;
        cachegen::CutsceneImageRecord image;
        image.name = "picture";
        image.spriteId = 33;
        image.opacity = c.opacity;
        scene.images = {image};
        scene.audio = {{"a", 44}};
        record.subtitleSource = 6;
        record.scenes = {scene};
        Cutscene2DResources resources;
        Decoded(record).PrepareResourceRequests(&resources);
        EXPECT_EQ(resources.GetSubtitleDataSourceID(), 6);
        // The assertion leaves the test before element 0 of an empty list is read. The sound spans
        // the whole scene, whatever the image's opacity does.
        ASSERT_EQ(resources.GetSounds().size(), 1u);
        EXPECT_EQ(resources.GetSounds()[0].second.start, c.start);
        EXPECT_EQ(resources.GetSounds()[0].second.end, c.end);
        if (!c.window) {
            // One sound and a subtitle source are registered by now, and Empty() must still be
            // true, so neither of them counts towards it.
            EXPECT_TRUE(resources.Empty());
            EXPECT_TRUE(log.Contains(
                "Scene s contains image element picture (id=33) which is never visible due to its opacity animation"));
            continue;
        }
        ASSERT_EQ(resources.GetSprites().size(), 1u);
        EXPECT_EQ(resources.GetSprites()[0].first, 33);
        EXPECT_EQ(resources.GetSprites()[0].second.start, c.window->first);
        EXPECT_EQ(resources.GetSprites()[0].second.end, c.window->second);
    }
}

// Entries are ordered by id, not by start time or by call: registering 9, 2, 9 gives 2, 9, 9, and
// the two nines stay as registered, with start 3 before start 1.
TEST(Cutscene2DTiming, EntriesOfOneIdKeepTheirOrder) {
    Cutscene2DResources resources;
    resources.RegisterSprite(9, 3.0f, 4.0f);
    resources.RegisterSprite(2, 0.0f, 1.0f);
    resources.RegisterSprite(9, 1.0f, 2.0f);
    ASSERT_EQ(resources.GetSprites().size(), 3u);
    EXPECT_EQ(resources.GetSprites()[0].first, 2);
    EXPECT_EQ(resources.GetSprites()[1].second.start, 3.0f);
    EXPECT_EQ(resources.GetSprites()[2].second.start, 1.0f);
    // Nothing held: a copy is as empty, Clear forgets it all.
    Cutscene2DResources copy(resources);
    EXPECT_EQ(copy.GetSprites().size(), 3u);
    copy.Clear();
    EXPECT_TRUE(copy.Empty());
    EXPECT_EQ(copy.GetSubtitleDataSourceID(), Cutscene2DResources::NO_SUBTITLE_SOURCE);
    // Clearing the copy must leave the source alone, so the two share no list.
    EXPECT_FALSE(resources.Empty());
}

// The state keeps a running time and a shown time. They agree until a pause, which freezes the
// first and may set the second to another value; both reasons must be gone before they agree
// again.
TEST(Cutscene2DTiming, ThePlaybackClockAndItsPauses) {
    Cutscene2DPlaybackState state;
    state.Advance(1.5f);
    EXPECT_EQ(state.GetPlaybackTimeSec(), 1.5f);
    state.SetPausedBySystem(true, 1.0f);  // shows the time it was asked to
    state.Advance(5.0f);
    // The 5 seconds are dropped, not saved up: the shown time is the requested 1.0 and the running
    // time stays at 1.5.
    EXPECT_EQ(state.GetPlaybackTimeSec(), 1.0f);
    EXPECT_EQ(state.GetUnpausedPlaybackTimeSec(), 1.5f);
    state.SetPausedByUser(true);  // already paused: the shown time stays
    // The user's pause still holds, so the 0.0 passed here must not become the shown time.
    state.SetPausedBySystem(false, 0.0f);
    EXPECT_TRUE(state.IsPaused());
    EXPECT_EQ(state.GetPlaybackTimeSec(), 1.0f);
    state.SetPausedByUser(false);
    // With the last reason lifted the clock shows the running time again, 1.5, and resumes from
    // there.
    EXPECT_EQ(state.GetPlaybackTimeSec(), 1.5f);
    state.SetDisplayedRecently(true);
    EXPECT_TRUE(state.WasDisplayedRecently());
    state.Reset();
    EXPECT_FALSE(state.WasDisplayedRecently());
    EXPECT_EQ(state.GetPlaybackTimeSec(), 0.0f);
}

}  // namespace
}  // namespace tvk::game
