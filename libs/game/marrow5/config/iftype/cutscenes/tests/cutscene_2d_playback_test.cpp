// 2-D cutscenes played for real: records, sprites, subtitle enums and a
// Vorbis tone served by the test world's store; resources streamed by time
// window through the sprite atlases and the engine sound manager; the
// manager's playback rules driven frame by frame with the clock stepped by
// the test; a frame read back and compared with its golden PNG.
#include <gtest/gtest.h>

#include "audio/sound_instance.h"
#include "game/marrow5/config/iftype/cutscenes/tests/cutscene_2d_fixture.h"
#include "golden_image.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/text_properties.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

using cachegen::CutsceneRecord;
using test::ImageRecord;
using test::SceneRecord;

constexpr uint32_t kMain = 5;       // 3 s: sprite A and the tone
constexpr uint32_t kOther = 7;      // 2 s: sprite B
constexpr uint32_t kVersion2 = 8;   // refused
constexpr uint32_t kTitle = 10;     // half-transparent sprite A and a subtitle
constexpr uint32_t kNumbered = 11;  // subtitles from an enum of integers
constexpr uint32_t kTwoScenes = 12;
constexpr uint32_t kLayered = 13;   // two overlapping sprites and one all but invisible

class CutscenePlaybackTest : public test::CutscenePlaybackFixture {
protected:
    CutscenePlaybackTest() {
        CutsceneRecord main;
        main.scenes = {SceneRecord("main", 0.0f, 3.0f)};
        main.scenes[0].images = {ImageRecord(test::kSpriteA, {{0.0f, 1.0f}})};
        main.scenes[0].audio = {{"tone", test::kSound}};
        CutsceneRecord other;
        other.scenes = {SceneRecord("a", 0.0f, 2.0f)};
        other.scenes[0].images = {ImageRecord(test::kSpriteB, {{0.0f, 1.0f}})};
        CutsceneRecord refused = other;
        refused.version = 2;
        CutsceneRecord title;
        title.subtitleSource = test::kStrings;
        title.scenes = {SceneRecord("title", 0.0f, 10.0f)};
        title.scenes[0].images = {ImageRecord(test::kSpriteA, {{0.0f, 0.5f}}, 960.0f, 800.0f, 960, 540)};
        title.scenes[0].subtitles = {{"line", 1, 0.0f, 10.0f}};
        CutsceneRecord numbered;
        numbered.subtitleSource = test::kNumbers;
        numbered.scenes = {SceneRecord("n", 0.0f, 5.0f)};
        numbered.scenes[0].subtitles = {{"line", 1, 0.0f, 5.0f}};
        CutsceneRecord two;
        two.scenes = {SceneRecord("x", 0.0f, 1.5f), SceneRecord("y", 1.5f, 4.25f)};
        CutsceneRecord layered;
        layered.scenes = {SceneRecord("layers", 0.0f, 10.0f)};
        layered.scenes[0].images = {ImageRecord(test::kSpriteA, {{0.0f, 1.0f}}, 700.0f, 540.0f, 600, 600),
                                    ImageRecord(test::kSpriteB, {{0.0f, 1.0f}}, 1200.0f, 540.0f, 600, 600),
                                    ImageRecord(test::kSpriteB, {{0.0f, 0.002f}}, 300.0f, 200.0f, 200, 200)};
        m_cutscenes = {{kMain, main},         {kOther, other},       {kVersion2, refused}, {kTitle, title},
                       {kNumbered, numbered}, {kTwoScenes, two},     {kLayered, layered}};
    }
    graphics::SpriteAtlasManager* Atlases() { return &m_core->GetTextureManager().GetSpriteAtlasManager(); }
    void Load(Cutscene2DResources& resources, float r, float c) {
        resources.Load(r, c, m_store.get(), m_config.get(), Atlases(), m_sounds.get());
    }
    std::optional<int32_t> Param(CutsceneParamID id, uint8_t scene = 0) const {
        return m_manager->GetPlaybackParam(id, scene);
    }
};

TEST_F(CutscenePlaybackTest, DecodedRecordsAndTheRefusedOne) {
    if (IsSkipped()) return;
    ASSERT_NE(m_manager->FindCutscene(kMain), nullptr);
    EXPECT_EQ(m_manager->FindCutscene(kMain)->GetDurationSec(), 3.0f);
    EXPECT_EQ(m_manager->FindCutscene(kVersion2), nullptr);
    tvk::test::LogCapture log;
    // The refusal was logged as the record arrived; replaying its bytes shows it.
    ConfigDecoderInfo* decoder = m_config->GetDecoder(CaskArchive::CASK_CUTSCENES2D);
    ASSERT_NE(decoder, nullptr);
    cachegen::CutsceneRecord refused;
    refused.version = 2;
    const std::vector<uint8_t> bytes = cachegen::EncodeCutscene2D(refused);
    decoder->decode(99, kVersion2, 1, 0, make_shared<Packet>(bytes.data(), bytes.size()), nullptr);
    EXPECT_TRUE(log.Contains("Could not decode sprite cutscene 8"));
    EXPECT_FALSE(m_manager->StartPlayback(kVersion2, false));
    EXPECT_TRUE(log.Contains("Attempted to play missing 2D cutscene 8"));
    EXPECT_EQ(m_manager->GetActiveCutsceneID(), Cutscene2DManager::NO_CUTSCENE);
}

TEST_F(CutscenePlaybackTest, SpritesLoadAheadOfTheirWindowAndGoAfterIt) {
    if (IsSkipped()) return;
    Cutscene2DResources resources;
    resources.RegisterSprite(test::kSpriteA, 5.0f, 6.0f);
    Load(resources, 0.0f, 2.4f);
    ASSERT_EQ(resources.GetSprites().size(), 1u);
    EXPECT_FALSE(resources.GetSprites()[0].second.m_resource);
    // Outside its window it is fetched to disk; without a disk cache that is
    // a download, which holds readiness back whatever the window.
    EXPECT_TRUE(resources.GetSprites()[0].second.m_activeNetworkTransfer);
    EXPECT_FALSE(resources.Ready(1.0f));
    EXPECT_FALSE(resources.IsPrefetchFinished());
    Load(resources, 0.0f, 2.5f);
    const shared_ptr<graphics::SpriteAtlasReference> held = resources.GetSprites()[0].second.m_resource;
    ASSERT_TRUE(held);
    EXPECT_EQ(held->GetSpriteHash(), int64_t(test::kSpriteA) | int64_t(1) << 45);
    EXPECT_TRUE(held->GetDisableCache());
    EXPECT_FALSE(resources.GetSprites()[0].second.m_activeNetworkTransfer);
    EXPECT_EQ(resources.GetSprite(test::kSpriteA).get(), held.get());
    ASSERT_TRUE(FramesUntil([&] {
        Service();
        return held->IsReady();
    }));
    EXPECT_TRUE(resources.Ready(5.5f));
    Load(resources, 6.1f, 6.2f);
    EXPECT_FALSE(resources.GetSprites()[0].second.m_resource);
    EXPECT_EQ(resources.GetSprite(test::kSpriteA), graphics::SpriteAtlasReference::NullSpriteAtlasReference);

    // A group the store does not have is no download: ready while not needed.
    Cutscene2DResources absent;
    absent.RegisterSprite(999, 5.0f, 6.0f);
    Load(absent, 0.0f, 0.0f);
    EXPECT_FALSE(absent.GetSprites()[0].second.m_activeNetworkTransfer);
    EXPECT_TRUE(absent.IsPrefetchFinished());
    EXPECT_TRUE(absent.Ready(1.0f));
}

TEST_F(CutscenePlaybackTest, ReloadKeepsTheFirstSecondsAndSoundsAreClaimedForSpeech) {
    if (IsSkipped()) return;
    Cutscene2DResources resources;
    resources.RegisterSprite(test::kSpriteA, 1.0f, 4.0f);
    resources.RegisterSprite(test::kSpriteB, 3.0f, 5.0f);
    resources.RegisterSound(test::kSound, 0.0f, 3.0f);
    Load(resources, 0.0f, 1.0f);
    ASSERT_TRUE(resources.GetSprite(test::kSpriteA));
    ASSERT_TRUE(resources.GetSprite(test::kSpriteB));
    audio::SoundInstance* sound = resources.GetSound(test::kSound, 0.0f, 3.0f);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetSoundType(), 14);
    EXPECT_EQ(sound->GetBussID(), hal::audio::BUSS_VOICEOVER);
    EXPECT_EQ(sound->GetSoundShape(), audio::SOUND_SHAPE_NONE);
    EXPECT_EQ(sound->GetOriginalGain(), 1.0f);
    EXPECT_EQ(sound->GetRate(), 256u);
    EXPECT_EQ(sound->GetLoopCount(), 0);
    EXPECT_EQ(sound->GetLevel(), -1);
    EXPECT_TRUE(sound->IsOwnedBy(&resources));
    EXPECT_FALSE(sound->IsStarted());
    EXPECT_EQ(resources.GetSound(test::kSound, 0.0001f, 3.0f), nullptr);
    EXPECT_EQ(resources.GetSound(test::kSound, 0.0f, 2.9999f), nullptr);
    resources.NotifyPaused(true);
    EXPECT_TRUE(sound->IsPaused());
    resources.NotifyPaused(false);
    EXPECT_FALSE(sound->IsPaused());

    resources.Reload();
    EXPECT_TRUE(resources.GetSprite(test::kSpriteA));
    EXPECT_FALSE(resources.GetSprite(test::kSpriteB));
    // The released sound went back to the sound manager, ended.
    EXPECT_EQ(resources.GetSound(test::kSound, 0.0f, 3.0f), nullptr);
    EXPECT_TRUE(sound->IsOwnedBy(m_sounds.get()));
    EXPECT_TRUE(sound->IsFinished());

    // Twice the speed: the audio is claimed at twice the rate.
    Cutscene2D::m_playbackSpeed = 2.0f;
    Load(resources, 0.0f, 0.0f);
    ASSERT_NE(resources.GetSound(test::kSound, 0.0f, 3.0f), nullptr);
    EXPECT_EQ(resources.GetSound(test::kSound, 0.0f, 3.0f)->GetRate(), 512u);
    // Moved resources take their sounds along; the old holder releases nothing.
    audio::SoundInstance* moved = resources.GetSound(test::kSound, 0.0f, 3.0f);
    Cutscene2DResources taken(std::move(resources));
    EXPECT_EQ(taken.GetSound(test::kSound, 0.0f, 3.0f), moved);
    EXPECT_TRUE(moved->IsOwnedBy(&taken));
    taken.Clear();
    EXPECT_TRUE(moved->IsOwnedBy(m_sounds.get()));
    EXPECT_TRUE(taken.Empty());
}

TEST_F(CutscenePlaybackTest, AThreeSecondCutsceneEndsInTheThirdAdvancingFrame) {
    if (IsSkipped()) return;
    ASSERT_TRUE(m_manager->StartPlayback(kMain, false));
    EXPECT_EQ(m_manager->GetActiveCutsceneID(), kMain);
    EXPECT_FALSE(m_manager->IsActivePlayable());
    // Claimed at the start, not yet started.
    audio::SoundInstance* sound = m_manager->GetActiveResources().GetSound(test::kSound, 0.0f, 3.0f);
    ASSERT_NE(sound, nullptr);
    // Nothing drawn yet: the clock does not move.
    m_manager->MainDraw(1.0f);
    EXPECT_EQ(Param(CutsceneParamID::PLAYBACK_TIME_MS), 0);
    ASSERT_TRUE(UntilPlayable());
    EXPECT_EQ(Param(CutsceneParamID::PLAYBACK_TIME_MS), 0);
    EXPECT_TRUE(sound->IsStarted());  // the scene began in the frame drawn
    EXPECT_TRUE(Frame(1.0f));
    EXPECT_EQ(Param(CutsceneParamID::PLAYBACK_TIME_MS), 1000);
    EXPECT_TRUE(Frame(1.0f));
    EXPECT_EQ(Param(CutsceneParamID::PLAYBACK_TIME_MS), 2000);
    EXPECT_TRUE(m_ended.empty());
    EXPECT_FALSE(Frame(1.0f));  // 3000 >= 3000: ended before it could be drawn
    EXPECT_EQ(m_ended, (std::vector<Ended>{{kMain, CUTSCENE_END_REACHED}}));
    EXPECT_TRUE(m_serverEnded.empty());
    EXPECT_EQ(m_manager->GetActiveCutsceneID(), Cutscene2DManager::NO_CUTSCENE);
    EXPECT_EQ(Param(CutsceneParamID::PLAYBACK_TIME_MS), std::nullopt);
    // Never drawn, never ended.
    ASSERT_TRUE(m_manager->StartPlayback(kOther, false));
    for (int i = 0; i < 5; ++i) m_manager->MainDraw(1.0f);
    EXPECT_EQ(m_manager->GetActiveCutsceneID(), kOther);
    EXPECT_EQ(m_ended.size(), 1u);
}

TEST_F(CutscenePlaybackTest, ServerRequestedPlaybackTakesPrecedence) {
    if (IsSkipped()) return;
    tvk::test::LogCapture log;
    ASSERT_TRUE(m_manager->StartPlayback(kMain, true));
    ASSERT_TRUE(UntilPlayable());
    ASSERT_TRUE(Frame(0.5f));  // the frame that made it playable drew it: this one advances
    EXPECT_EQ(Param(CutsceneParamID::PLAYBACK_TIME_MS), 500);
    EXPECT_FALSE(m_manager->StartPlayback(kOther, false));
    EXPECT_TRUE(log.Contains("Cannot play cutscene 7 - currently playing server-requested cutscene 5"));
    // The client may not restart it either: the server check comes first.
    EXPECT_FALSE(m_manager->StartPlayback(kMain, false));
    EXPECT_EQ(m_manager->GetActiveCutsceneID(), kMain);
    EXPECT_EQ(Param(CutsceneParamID::PLAYBACK_TIME_MS), 500);
    // The server restarts it from 0, keeping it server-requested, no callbacks.
    EXPECT_TRUE(m_manager->StartPlayback(kMain, true));
    EXPECT_EQ(Param(CutsceneParamID::PLAYBACK_TIME_MS), 0);
    EXPECT_TRUE(m_manager->IsActiveServerRequested());
    EXPECT_FALSE(m_manager->IsActivePlayable());
    EXPECT_TRUE(m_ended.empty());
    // Replaced by the server: both callbacks, reason 2.
    EXPECT_TRUE(m_manager->StartPlayback(kOther, true));
    EXPECT_EQ(m_ended, (std::vector<Ended>{{kMain, CUTSCENE_END_REPLACED}}));
    EXPECT_EQ(m_serverEnded, (std::vector<Ended>{{kMain, CUTSCENE_END_REPLACED}}));
    EXPECT_EQ(m_manager->GetActiveCutsceneID(), kOther);
    // A missing one still stops what played.
    EXPECT_FALSE(m_manager->StartPlayback(40, true));
    EXPECT_TRUE(log.Contains("Attempted to play missing 2D cutscene 40"));
    EXPECT_EQ(m_ended.back(), (Ended{kOther, CUTSCENE_END_REPLACED}));
    EXPECT_EQ(m_serverEnded.back(), (Ended{kOther, CUTSCENE_END_REPLACED}));
    EXPECT_EQ(m_manager->GetActiveCutsceneID(), Cutscene2DManager::NO_CUTSCENE);
    // A client start replacing a client start calls only the first callback.
    ASSERT_TRUE(m_manager->StartPlayback(kMain, false));
    ASSERT_TRUE(m_manager->StartPlayback(kOther, false));
    EXPECT_EQ(m_ended.back(), (Ended{kMain, CUTSCENE_END_REPLACED}));
    EXPECT_EQ(m_serverEnded.size(), 2u);
}

TEST_F(CutscenePlaybackTest, ParametersPauseAndSceneTimes) {
    if (IsSkipped()) return;
    tvk::test::LogCapture log;
    EXPECT_EQ(Param(CutsceneParamID::DURATION_MS), std::nullopt);
    EXPECT_FALSE(m_manager->SetPlaybackParam(CutsceneParamID::PAUSED, 0, 1));
    EXPECT_EQ(m_manager->GetPlaybackSceneIndex("y"), std::nullopt);
    ASSERT_TRUE(m_manager->StartPlayback(kTwoScenes, false));
    struct Case {
        CutsceneParamID id;
        uint8_t scene;
        std::optional<int32_t> value;
    };
    const Case cases[] = {
        {CutsceneParamID::DURATION_MS, 0, 4250},       {CutsceneParamID::SCENE_DURATION_MS, 1, 2750},
        {CutsceneParamID::SCENE_START_MS, 1, 1500},    {CutsceneParamID::SCENE_END_MS, 0, 1500},
        {CutsceneParamID::PAUSED, 7, 0},               {CutsceneParamID::PLAYBACK_TIME_MS, 200, 0},
        {CutsceneParamID(9), 0, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Param(c.id, c.scene), c.value) << int(c.id);
    EXPECT_FALSE(log.Contains("Unable"));
    EXPECT_EQ(Param(CutsceneParamID::SCENE_DURATION_MS, 2), std::nullopt);
    EXPECT_TRUE(log.Contains("Unable to get value for cutscene param ID 3 on scene 2 - invalid scene"));
    EXPECT_EQ(m_manager->GetPlaybackSceneIndex("y"), uint8_t(1));
    EXPECT_FALSE(m_manager->SetPlaybackParam(CutsceneParamID::DURATION_MS, 1, 5));
    EXPECT_TRUE(log.Contains("Unable to set cutscene param ID 2 on scene 1 to 5 - invalid param ID"));

    // Paused by the user the clock holds, drawn or not.
    ASSERT_TRUE(UntilPlayable());
    ASSERT_TRUE(Frame(0.25f));
    ASSERT_TRUE(Frame(0.25f));
    EXPECT_TRUE(m_manager->SetPlaybackParam(CutsceneParamID::PAUSED, 0, 1));
    EXPECT_EQ(Param(CutsceneParamID::PAUSED), 1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Frame(1.0f));
    EXPECT_EQ(Param(CutsceneParamID::PLAYBACK_TIME_MS), 500);
    EXPECT_TRUE(m_manager->SetPlaybackParam(CutsceneParamID::PAUSED, 0, 0));
    EXPECT_TRUE(Frame(0.5f));
    EXPECT_EQ(Param(CutsceneParamID::PLAYBACK_TIME_MS), 1000);
}

TEST_F(CutscenePlaybackTest, UserPauseOutlastsASystemPause) {
    if (IsSkipped()) return;
    ASSERT_TRUE(m_manager->StartPlayback(kMain, false));
    // Loading switched off: the sound and sprite cannot be had, so the
    // system pauses playback; the user pauses too.
    Cutscene2DResources::m_disableResourceLoading = true;
    ASSERT_TRUE(m_manager->SetPlaybackParam(CutsceneParamID::PAUSED, 0, 1));
    audio::SoundInstance* sound = m_manager->GetActiveResources().GetSound(test::kSound, 0.0f, 3.0f);
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->IsPaused());
    Cutscene2DResources::m_disableResourceLoading = false;
    ASSERT_TRUE(UntilPlayable());
    EXPECT_FALSE(m_manager->GetPlaybackState().IsPausedBySystem());
    EXPECT_TRUE(m_manager->GetPlaybackState().IsPausedByUser());
    EXPECT_TRUE(sound->IsPaused());
    EXPECT_TRUE(m_manager->SetPlaybackParam(CutsceneParamID::PAUSED, 0, 0));
    EXPECT_FALSE(sound->IsPaused());
}

TEST_F(CutscenePlaybackTest, PreloadedResourcesBecomeTheActiveOnes) {
    if (IsSkipped()) return;
    ASSERT_TRUE(m_manager->StartPlayback(kMain, false));
    m_manager->Preload(kMain);  // the active one
    m_manager->Preload(kVersion2);  // never decoded
    EXPECT_FALSE(m_manager->HasPreloadRequest(kMain));
    EXPECT_FALSE(m_manager->HasPreloadRequest(kVersion2));
    m_manager->Preload(kOther);
    ASSERT_TRUE(m_manager->HasPreloadRequest(kOther));
    ASSERT_TRUE(tvk::test::WaitFor([&] {
        Frame(0.0f);
        const Cutscene2DResources* r = m_manager->GetPreloadedResources(kOther);
        return r != nullptr && r->Ready(0.0f) && r->GetSprite(test::kSpriteB) && r->GetSprite(test::kSpriteB)->IsReady();
    }));
    const graphics::SpriteAtlasReference* preloaded =
        m_manager->GetPreloadedResources(kOther)->GetSprite(test::kSpriteB).get();
    // Kept for 1000 frames once ready, renewed by another Preload.
    for (int i = 0; i < 999; ++i) m_manager->MainDraw(0.0f);
    ASSERT_TRUE(m_manager->HasPreloadRequest(kOther));
    m_manager->Preload(kOther);
    for (int i = 0; i < 999; ++i) m_manager->MainDraw(0.0f);
    ASSERT_TRUE(m_manager->HasPreloadRequest(kOther));
    ASSERT_TRUE(m_manager->StartPlayback(kOther, false));
    EXPECT_FALSE(m_manager->HasPreloadRequest(kOther));
    EXPECT_EQ(m_manager->GetActiveResources().GetSprite(test::kSpriteB).get(), preloaded);
    // A request left alone goes after its 1000 frames.
    m_manager->Preload(kMain);
    ASSERT_TRUE(tvk::test::WaitFor([&] {
        Frame(0.0f);
        return m_manager->GetPreloadedResources(kMain)->Ready(0.0f);
    }));
    for (int i = 0; i < 1001 && m_manager->HasPreloadRequest(kMain); ++i) m_manager->MainDraw(0.0f);
    EXPECT_FALSE(m_manager->HasPreloadRequest(kMain));
    m_manager->Preload(kMain);
    m_manager->FlushPreloadedCutscenes();
    EXPECT_FALSE(m_manager->HasPreloadRequest(kMain));
}

TEST_F(CutscenePlaybackTest, TheFirstStoredImageIsOnTopAndTheLetterboxIsFramed) {
    if (IsSkipped()) return;
    ASSERT_TRUE(m_manager->StartPlayback(kLayered, false));
    ASSERT_TRUE(UntilPlayable());
    // 1920 x 1080 into 1280 x 600: 1067 x 600 at x 106, a line down each side.
    const math::Rect<int> target(0, 0, 1280, 600);
    ASSERT_TRUE(Frame(0.0f, target));
    const auto at = [&](float designX, float designY) {
        const float scale = 1067.0f / 1920.0f;
        return PixelAt(m_picture, uint32_t(106.0f + designX * scale), uint32_t(designY * 600.0f / 1080.0f));
    };
    constexpr uint32_t kOrange = 0xFFFF8800u, kBlue = 0xFF2244FFu;
    EXPECT_EQ(at(950.0f, 450.0f), kOrange);  // where both lie, the first stored one
    EXPECT_EQ(at(1300.0f, 450.0f), kBlue);
    EXPECT_EQ(at(300.0f, 200.0f), 0xFF000000u);  // opacity 0.002: alpha 0, not drawn
    for (uint32_t y : {0u, 300u, 599u}) {
        EXPECT_EQ(PixelAt(m_picture, 106, y), 0xFF222222u) << y;
        EXPECT_EQ(PixelAt(m_picture, 1172, y), 0xFF222222u) << y;
        EXPECT_EQ(PixelAt(m_picture, 107, y), 0xFF000000u) << y;
        EXPECT_EQ(PixelAt(m_picture, 50, y), 0xFF000000u) << y;  // the target's fill
    }
    // Isolated, only the element at that place in drawing order is drawn
    // (0 is the last stored): 2 is the first stored one.
    Cutscene2D::m_debugIsolateImageElementIndex = 2;
    ASSERT_TRUE(Frame(0.0f, target));
    Cutscene2D::m_debugIsolateImageElementIndex = -1;
    EXPECT_EQ(at(950.0f, 450.0f), kOrange);
    EXPECT_EQ(at(1300.0f, 450.0f), 0xFF000000u);
}

tvk::test::GoldenTolerance Within2() {
    tvk::test::GoldenTolerance tolerance;
    tolerance.channelTolerance = 2;
    return tolerance;
}

TEST_F(CutscenePlaybackTest, AHalfTransparentSpriteAndASubtitleDrawAsTheGoldenShows) {
    if (IsSkipped()) return;
    ASSERT_TRUE(m_manager->StartPlayback(kTitle, false));
    ASSERT_TRUE(UntilPlayable());
    ASSERT_TRUE(tvk::test::WaitFor([&] {
        Frame(0.0f);
        return bool(m_manager->GetActiveResources().GetSubtitleDataSource());
    }));
    ASSERT_TRUE(Frame(0.0f));
    EXPECT_EQ(m_manager->GetPlaybackSceneIndex("title"), uint8_t(0));
    EXPECT_EQ(Param(CutsceneParamID::PLAYBACK_TIME_MS), 0);
    const std::vector<uint32_t>& picture = m_picture;
    // 1920 x 1080 fills 1280 x 720: no border lines, black where no sprite is.
    for (const auto& [x, y] : {std::pair{0u, 0u}, {1279u, 719u}, {0u, 360u}, {640u, 0u}})
        EXPECT_EQ(PixelAt(picture, x, y), 0xFF000000u) << x << "," << y;
    // The sprite (orange, white cross) at half alpha over black, centred on
    // (640, 533) and 640 x 360.
    const uint32_t orange = PixelAt(picture, 400, 400);
    EXPECT_NEAR(int((orange >> 16) & 0xFF), 0x80, 3);
    EXPECT_NEAR(int((orange >> 8) & 0xFF), 0x44, 3);
    EXPECT_NEAR(int(orange & 0xFF), 0, 3);
    EXPECT_EQ(PixelAt(picture, 318, 400), 0xFF000000u);
    EXPECT_EQ(PixelAt(picture, 400, 715), 0xFF000000u);
    // The subtitle's box (black, alpha 0x66) darkens the sprite below the
    // text; beside the box the sprite is as bright as above; the text is white.
    const int boxed = int((PixelAt(picture, 560, 645) >> 16) & 0xFF);
    const int beside = int((PixelAt(picture, 400, 645) >> 16) & 0xFF);
    EXPECT_NEAR(beside, 0x80, 3);
    EXPECT_NEAR(boxed, 0x80 * 153 / 255, 3);
    bool white = false;
    for (uint32_t y = 600; y < 720 && !white; ++y)
        for (uint32_t x = 500; x < 780 && !white; ++x) white = (PixelAt(picture, x, y) & 0xFFFFFF) == 0xFFFFFF;
    EXPECT_TRUE(white);
    // The box's edges: (x + (w - tw) / 2 - 30, top - 70), (tw + 60) x (h + 40),
    // top being the bottom less the text's height.
    graphics::TextProperties properties(m_font);
    properties.SetAlignment(graphics::FontAlign::CENTRE, graphics::FontAlign::CENTRE);
    const std::string text = "Over the hills, far away";
    const int h = graphics::FontHelpers::PredictHeightAndLines(text, 1280, properties).first;
    const int tw = graphics::FontHelpers::PredictWidthMultiLine(text, 1280, properties.GetFontMetrics(),
                                                                properties.GetFlags());
    const int left = (1280 - tw) / 2 - 30, top = 720 - h - 70, right = left + tw + 60, bottom = top + h + 40;
    const auto red = [&](int x, int y) { return int((PixelAt(picture, uint32_t(x), uint32_t(y)) >> 16) & 0xFF); };
    struct Edge {
        int insideX, insideY, outsideX, outsideY;
    };
    for (const Edge& e : {Edge{left, top + 3, left - 1, top + 3}, Edge{right - 1, top + 3, right, top + 3},
                          Edge{left + 3, top, left + 3, top - 1}, Edge{left + 3, bottom - 1, left + 3, bottom}}) {
        EXPECT_NEAR(red(e.insideX, e.insideY), 0x80 * 153 / 255, 3) << e.insideX << "," << e.insideY;
        EXPECT_NEAR(red(e.outsideX, e.outsideY), 0x80, 3) << e.outsideX << "," << e.outsideY;
    }
    EXPECT_EQ(tvk::test::CompareWithGoldenWithin(
                  tvk::test::golden::ToRgba(picture.data(), int(test::kPictureWidth), int(test::kPictureHeight)),
                  int(test::kPictureWidth), int(test::kPictureHeight),
                  std::string(TVK_GOLDEN_DIR) + "/cutscene_title.png", Within2()),
              "");
}

TEST_F(CutscenePlaybackTest, SubtitlesWaitForAStringEnumAndMissingResourcesLogOnce) {
    if (IsSkipped()) return;
    tvk::test::LogCapture log;
    ASSERT_TRUE(m_manager->StartPlayback(kNumbered, false));
    ASSERT_TRUE(UntilPlayable());
    ASSERT_TRUE(tvk::test::WaitFor([&] {
        Frame(0.0f);
        return log.Contains("Cutscene subtitle enum 4 does not hold strings");
    }));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Frame(0.0f));
    EXPECT_FALSE(m_manager->GetActiveResources().GetSubtitleDataSource());
    EXPECT_EQ(log.Count("does not hold strings"), 1u);
    // A subtitle whose enum has not arrived is skipped, not asserted on.
    const size_t assertsBefore = m_asserts.Count();
    Cutscene2DResources waiting;
    m_manager->FindCutscene(kTitle)->PrepareResourceRequests(&waiting);
    m_core->BeginFrame();
    m_core->GetGUIManager().Begin(
        PictureState(math::Vector4T<float>(0, 0, 0, 1), test::kPictureWidth, test::kPictureHeight));
    m_manager->FindCutscene(kTitle)->Play(m_core.get(), m_fonts.get(), &m_fontHelpers,
                                          math::Rect<int>(0, 0, 1280, 720), 1.0f, waiting,
                                          m_manager->GetGlobalResources());
    m_core->GetGUIManager().End();
    const std::vector<uint32_t> unlit = Picture();
    m_core->OnEndFrame();
    EXPECT_EQ(m_asserts.Count(), assertsBefore);
    for (uint32_t y = 600; y < 720; ++y)
        for (uint32_t x = 500; x < 780; ++x) ASSERT_EQ(PixelAt(unlit, x, y), 0xFF000000u) << x << "," << y;
    // Drawn with resources that hold nothing: each missing one logged once.
    Cutscene2DResources empty;
    const Cutscene2D* main = m_manager->FindCutscene(kMain);
    ASSERT_NE(main, nullptr);
    m_core->BeginFrame();
    graphics::GUIManager& gui = m_core->GetGUIManager();
    gui.Begin(PictureState(math::Vector4T<float>(0, 0, 0, 1), test::kPictureWidth, test::kPictureHeight));
    for (float t : {0.5f, 1.0f, 1.5f})
        main->Play(m_core.get(), m_fonts.get(), &m_fontHelpers, math::Rect<int>(0, 0, 1280, 720), t, empty,
                   m_manager->GetGlobalResources());
    gui.End();
    m_core->OnEndFrame();
    EXPECT_EQ(log.Count("Could not retrieve sprite resource 101 at 0.50 for scene main"), 1u);
    EXPECT_EQ(log.Count("for scene main"), 2u);  // one sprite, one sound, over three frames
    EXPECT_EQ(log.Count("Could not retrieve sound resource 31 at 0.50 for scene main"), 1u);
}

}  // namespace
}  // namespace tvk::game
