// The 2-D cutscene record as our encoder writes it: the header and scenes,
// the element lists and what ends them, the animations' sampling, and the
// records refused (wrong version, no design size, keys out of order,
// opacity outside [0, 1], cut short).
#include "game/marrow5/config/iftype/cutscenes/cutscene_2d.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cachegen/cutscene_2d_encoder.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

using cachegen::CutsceneImageRecord;
using cachegen::CutsceneRecord;
using cachegen::CutsceneSceneRecord;

// The result of LoadFromPacket is passed straight back, so a test can assert on acceptance and
// refusal alike. A test may hand in an object that was loaded before; the new record is then
// expected to replace the old one entirely.
bool Decode(const std::vector<uint8_t>& bytes, Cutscene2D& out) {
    Packet packet(bytes.data(), bytes.size());
    return out.LoadFromPacket(packet);
}

// Nothing here checks that start comes before end or that either is positive, which lets the tests
// pass negative times. The element lists stay empty until the caller fills them.
CutsceneSceneRecord SceneOf(const char* name, float start, float end) {
    CutsceneSceneRecord scene;
    scene.name = name;
    scene.start = start;
    scene.end = end;
    return scene;
}

TEST(Cutscene2DFormat, HeaderScenesAndDuration) {
    Cutscene2D empty;
    // A record without scenes is still valid as long as it has a design size; it loads with a
    // duration of 0 and scene index 0 does not exist.
    CutsceneRecord none;
    none.width = 800;
    none.height = 600;
    none.subtitleSource = 42;
    ASSERT_TRUE(Decode(cachegen::EncodeCutscene2D(none), empty));
    EXPECT_EQ(empty.GetDurationSec(), 0.0f);
    EXPECT_EQ(empty.GetWidth(), 800);
    EXPECT_EQ(empty.GetHeight(), 600);
    EXPECT_EQ(empty.GetSubtitleDataSourceID(), 42);
    EXPECT_FALSE(empty.HasScene(0));

    // The duration is the largest end, whatever the order; names are found first-first.
    CutsceneRecord two;
    two.scenes = {SceneOf("intro", 0.0f, 4.0f), SceneOf("intro", 1.0f, 2.5f), SceneOf("outro", -3.0f, -1.0f)};
    Cutscene2D cutscene;
    ASSERT_TRUE(Decode(cachegen::EncodeCutscene2D(two), cutscene));
    EXPECT_EQ(cutscene.GetDurationSec(), 4.0f);
    // After the swap the scene ending at 2.5 is stored first, so a duration taken from the first
    // scene would give 2.5 and one taken from the last would give -1, not 4. Index 0 is now the
    // scene from 1.0 to 2.5, hence the start of 1.0 and the duration of 1.5 below.
    std::swap(two.scenes[0], two.scenes[1]);
    ASSERT_TRUE(Decode(cachegen::EncodeCutscene2D(two), cutscene));
    EXPECT_EQ(cutscene.GetDurationSec(), 4.0f);
    EXPECT_EQ(cutscene.GetSceneIndex("intro"), uint8_t(0));
    EXPECT_EQ(cutscene.GetSceneIndex("outro"), uint8_t(2));
    // A prefix of a stored name is no match: names are compared whole.
    EXPECT_EQ(cutscene.GetSceneIndex("intr"), std::nullopt);
    EXPECT_EQ(cutscene.GetSceneStartSec(0), 1.0f);
    EXPECT_EQ(cutscene.GetSceneDurationSec(0), 1.5f);
    EXPECT_TRUE(cutscene.HasScene(2));
    // The same object has now been loaded twice with three scenes each time. Had the second load
    // appended to the first, index 3 would exist.
    EXPECT_FALSE(cutscene.HasScene(3));
    // Only negative ends: no duration.
    CutsceneRecord before;
    // The largest end here is -1, yet the duration expected is 0, so it cannot be taken from the
    // ends alone.
    before.scenes = {SceneOf("a", -5.0f, -1.0f)};
    ASSERT_TRUE(Decode(cachegen::EncodeCutscene2D(before), cutscene));
    EXPECT_EQ(cutscene.GetDurationSec(), 0.0f);
}

TEST(Cutscene2DFormat, ElementsKeepTheirFieldsAndTheSubtitleIdComesFirst) {
    CutsceneSceneRecord scene = SceneOf("s", 2.0f, 8.0f);
    CutsceneImageRecord image;
    image.name = "hero";
    image.width = 300;
    image.height = 200;
    image.spriteId = 77;
    image.position = {{0.0f, 10.0f, 20.0f}, {4.0f, 50.0f, 60.0f}};
    scene.images = {image};
    scene.audio = {{"voice", 1234}};
    scene.subtitles = {{"line", -9, 5.0f, 7.0f}};
    CutsceneRecord record;
    record.scenes = {scene};
    Cutscene2D cutscene;
    ASSERT_TRUE(Decode(cachegen::EncodeCutscene2D(record), cutscene));
    const Cutscene2D::Scene& s = cutscene.GetScenes()[0];
    EXPECT_EQ(s.GetName(), "s");
    // ASSERT rather than EXPECT, because the next line indexes element 0 and would read out of
    // bounds on an empty list.
    ASSERT_EQ(s.GetImageElements().size(), 1u);
    const Cutscene2DImageElement& e = s.GetImageElements()[0];
    EXPECT_EQ(e.name, "hero");
    EXPECT_EQ(e.width, 300);
    EXPECT_EQ(e.height, 200);
    EXPECT_EQ(e.spriteId, 77);
    // Time 2 is halfway between the keys at 0 and 4: x is 10 + (50 - 10) * 0.5 = 30 and y is 20 +
    // (60 - 20) * 0.5 = 40.
    EXPECT_EQ(e.position.Eval(2.0f).x, 30.0f);
    EXPECT_EQ(e.position.Eval(2.0f).y, 40.0f);
    ASSERT_EQ(s.GetAudioElements().size(), 1u);
    EXPECT_EQ(s.GetAudioElements()[0].soundId, 1234);
    ASSERT_EQ(s.GetSubtitleElements().size(), 1u);
    EXPECT_EQ(s.GetSubtitleElements()[0].textId, -9);
    EXPECT_EQ(s.GetSubtitleElements()[0].playbackStart, 5.0f);
    EXPECT_EQ(s.GetSubtitleElements()[0].playbackEnd, 7.0f);
    // The scene's window includes its start and excludes its end, so of two scenes that meet at
    // one time just the later is active there.
    EXPECT_TRUE(s.IsSceneActive(2.0f));
    EXPECT_FALSE(s.IsSceneActive(8.0f));
}

TEST(Cutscene2DFormat, AnimationsInterpolateAndHoldTheirEnds) {
    Cutscene2DAnimation<float> ramp;
    ramp.GetKeys() = {{0.0f, 0.0f}, {2.0f, 1.0f}};
    struct Case {
        float t;
        float value;
    };
    // Times before the first key and after the last take that key's value instead of
    // extrapolating; at 5.0 the ramp's slope would otherwise give 2.5.
    for (const Case c : {Case{-1.0f, 0.0f}, Case{0.0f, 0.0f}, Case{1.0f, 0.5f}, Case{2.0f, 1.0f}, Case{5.0f, 1.0f}})
        EXPECT_EQ(ramp.Eval(c.t), c.value) << c.t;
    Cutscene2DAnimation<float> single;
    single.GetKeys() = {{3.0f, 0.25f}};
    for (float t : {-100.0f, 3.0f, 100.0f}) EXPECT_EQ(single.Eval(t), 0.25f) << t;
    // Two keys at one time: a step, with no division by a zero span.
    Cutscene2DAnimation<float> step;
    step.GetKeys() = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 1.0f}};
    // 0.999 still lies in the span between the first two keys, both 0. At exactly 1.0 the later of
    // the two equal keys wins.
    EXPECT_EQ(step.Eval(0.999f), 0.0f);
    EXPECT_EQ(step.Eval(1.0f), 1.0f);
    Cutscene2DAnimation<math::Vector2T<float>> move;
    move.GetKeys() = {{0.0f, {0.0f, 100.0f}}, {4.0f, {40.0f, 0.0f}}};
    // A quarter of the way along, each component is interpolated by itself: x rises to 40 * 0.25 =
    // 10 while y falls to 100 - 100 * 0.25 = 75.
    EXPECT_EQ(move.Eval(1.0f).x, 10.0f);
    EXPECT_EQ(move.Eval(1.0f).y, 75.0f);
}

// Each case spoils one image element of an otherwise good record.
TEST(Cutscene2DFormat, ABadImageElementEndsItsListAndIsLogged) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*spoil)(CutsceneImageRecord&);
    };
    // Each entry replaces one track and leaves the rest at defaults that decode. In "opacity below
    // 0" the first key is fine and the second is not, so checking the first key alone would miss
    // it. NAN compares false with everything, so an ordering test by itself may let it through.
    const Case cases[] = {
        {"no opacity keys", [](CutsceneImageRecord& e) { e.opacity.clear(); }},
        {"no scale keys", [](CutsceneImageRecord& e) { e.scale.clear(); }},
        {"keys out of order", [](CutsceneImageRecord& e) { e.opacity = {{2.0f, 1.0f}, {1.0f, 0.0f}}; }},
        {"position keys out of order",
         [](CutsceneImageRecord& e) { e.position = {{1.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}}; }},
        {"opacity above 1", [](CutsceneImageRecord& e) { e.opacity = {{0.0f, 1.5f}}; }},
        {"opacity below 0", [](CutsceneImageRecord& e) { e.opacity = {{0.0f, 0.5f}, {1.0f, -0.1f}}; }},
        {"time not a number", [](CutsceneImageRecord& e) { e.rotation = {{NAN, 0.0f}}; }},
    };
    for (const Case& c : cases) {
        // Created anew for each case: the count of exactly one message below would fail from the
        // second case on if the log were shared.
        test::LogCapture log;
        CutsceneImageRecord good, bad;
        good.name = "first";
        bad.name = "broken";
        c.spoil(bad);
        CutsceneSceneRecord scene = SceneOf("s", 0.0f, 5.0f);
        scene.images = {good, bad};  // the last of its list: the record reads on
        scene.audio = {{"a", 9}};
        CutsceneRecord record;
        record.scenes = {scene};
        Cutscene2D cutscene;
        EXPECT_TRUE(Decode(cachegen::EncodeCutscene2D(record), cutscene)) << c.what;
        const Cutscene2D::Scene& s = cutscene.GetScenes()[0];
        // The broken element still takes up a place in the list, as a blank entry with no name and
        // no opacity keys, so code that walks the images must cope with one.
        ASSERT_EQ(s.GetImageElements().size(), 2u) << c.what;
        EXPECT_EQ(s.GetImageElements()[0].name, "first") << c.what;
        // The broken one keeps nothing it read: no refused opacity reaches a draw.
        EXPECT_TRUE(s.GetImageElements()[1].name.empty()) << c.what;
        EXPECT_TRUE(s.GetImageElements()[1].opacity.GetKeys().empty()) << c.what;
        // The audio list follows the broken image and still arrives, which shows that reading
        // resumed at the right byte.
        EXPECT_EQ(s.GetAudioElements().size(), 1u) << c.what;
        EXPECT_EQ(log.Count("Failed to decode 2D cutscene image element 'broken'"), 1u) << c.what;
        EXPECT_FALSE(log.Contains("'first'")) << c.what;
    }
}

TEST(Cutscene2DFormat, RecordsRefusedWhole) {
    CutsceneRecord good;
    good.scenes = {SceneOf("s", 0.0f, 1.0f)};
    good.scenes[0].images = {CutsceneImageRecord()};
    const std::vector<uint8_t> bytes = cachegen::EncodeCutscene2D(good);
    Cutscene2D cutscene;
    // The untouched record has to load first; otherwise the refusals below could come from
    // something other than the one field changed or the bytes cut.
    ASSERT_TRUE(Decode(bytes, cutscene));
    struct Case {
        const char* what;
        CutsceneRecord record;
    };
    CutsceneRecord v2 = good, v0 = good, flat = good, narrow = good;
    v2.version = 2;
    v0.version = 0;
    flat.height = 0;
    narrow.width = 0;
    for (const Case& c : {Case{"version 2", v2}, Case{"version 0", v0}, Case{"height 0", flat},
                          Case{"width 0", narrow}}) {
        Cutscene2D out;
        EXPECT_FALSE(Decode(cachegen::EncodeCutscene2D(c.record), out)) << c.what;
    }
    // Cut short anywhere: refused, never read past the end.
    for (size_t n = 0; n < bytes.size(); ++n) {
        Cutscene2D out;
        // Lengths run from 0 to one byte less than the full record, so losing just the last byte
        // is enough to refuse it. A cut inside the image element also refuses the record, unlike a
        // complete image with bad values, which costs that element alone.
        EXPECT_FALSE(Decode(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)), out)) << n;
    }
}

TEST(Cutscene2DFormat, ANameWithABadVersionByteReadsAsEmpty) {
    test::LogCapture log;
    CutsceneRecord record;
    // The empty name encodes as two zero bytes, at offsets 8 and 9, which makes the edit below
    // easy to place.
    record.scenes = {SceneOf("", 0.0f, 3.0f)};
    std::vector<uint8_t> bytes = cachegen::EncodeCutscene2D(record);
    // The header is 8 bytes; the scene's name, version and terminator, follows.
    // A bad version byte is the whole name: the start is read right after it.
    ASSERT_EQ(bytes[8], 0);
    ASSERT_EQ(bytes[9], 0);
    bytes[8] = 5;
    // With the terminator gone, the scene's start begins at offset 9. Were it left in, the times
    // would be read one byte early and the end would not come out as 3.0.
    bytes.erase(bytes.begin() + 9);
    Cutscene2D cutscene;
    ASSERT_TRUE(Decode(bytes, cutscene));
    EXPECT_EQ(cutscene.GetScenes()[0].GetPlaybackEnd(), 3.0f);
    EXPECT_EQ(cutscene.GetScenes()[0].GetName(), "");
    EXPECT_TRUE(log.Contains("Bad version number in gStringNoConversion: 5"));
}

}  // namespace
}  // namespace tvk::game
