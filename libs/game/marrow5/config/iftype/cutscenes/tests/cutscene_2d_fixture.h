#pragma once
// For the 2-D cutscene tests that play: the engine core of a Mesa window of
// 1280 x 720 with the sans sprite font, the cutscene sprites in its sprite
// archive; the test world's store serving the cutscene records, the
// subtitle enums, the same sprites (for the background fetch) and Vorbis
// tones, read by a real resource provider, config provider and engine sound
// manager on SDL's dummy driver; and the manager over all of them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assert_capture.h"
#include "audio/tests/sound_store.h"
#include "cachegen/config_record_encoder.h"
#include "cachegen/cutscene_2d_encoder.h"
#include "cachegen/sprite_encoder.h"
#include "cask/store/cask_archive.h"
#include "cask/store/cask_net_worker_thread.h"
#include "game/marrow5/audio/sound_manager.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/config/config_provider_batch_loaders.h"
#include "game/marrow5/config/iftype/cutscenes/cutscene_2d_manager.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/marrow7/fontmanager/tests/sans_sprite_font.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "hal/settings/system_settings.h"
#include "hal/task/task_runner.h"
#include "game/marrow5/config/tests/world_config_store.h"
#include "testworld/world.h"
#include "wait_for.h"

namespace tvk::game::test {

constexpr uint32_t kPictureWidth = 1280;
constexpr uint32_t kPictureHeight = 720;
constexpr int32_t kSpriteA = 101;  // 16 x 16: orange with a white cross
constexpr int32_t kSpriteB = 102;  // 16 x 16: blue
constexpr int32_t kSound = 31;     // a short tone
constexpr int32_t kStrings = 3;    // subtitle enum of strings
constexpr int32_t kNumbers = 4;    // subtitle enum of integers

inline cachegen::CaskFixtureGroup CutsceneSprite(int32_t id, uint32_t colour, bool cross) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) pixels.push_back(cross && (x == 7 || x == 8 || y == 7 || y == 8) ? 0xFFFFFFFFu
                                                                                                    : colour);
    cachegen::CaskFixtureGroup group;
    group.id = uint32_t(id);
    group.files = {cachegen::EncodeSpriteFile(cachegen::SpriteFileFromPixels(pixels, 16, 16))};
    return group;
}

class CutscenePlaybackFixture : public tvk::test::SansSpriteFontFixture {
protected:
    CutscenePlaybackFixture() {
        m_windowWidth = kPictureWidth;
        m_windowHeight = kPictureHeight;
    }
    // Cutscene records (id -> record) a test serves, set before SetUp.
    std::map<uint32_t, cachegen::CutsceneRecord> m_cutscenes;

    void SetUp() override {
        m_sprites.groups = {CutsceneSprite(kSpriteA, 0xFFFF8800u, true), CutsceneSprite(kSpriteB, 0xFF2244FFu, false)};
        SansSpriteFontFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(LoadFont());
        CaskArchive::Initialise(nullptr);
        CaskNetWorkerThread::Install();
        m_world = std::make_unique<testworld::World>(cachegen::StoredContainers{}, [](const std::string&) {});
        std::map<uint8_t, cachegen::CaskFixtureArchive> archives = tvk::test::ConfigStageArchives();
        cachegen::CaskFixtureArchive& cutscenes = archives[Id(CaskArchive::CASK_CUTSCENES2D)];
        cutscenes.groups.clear();
        for (const auto& [id, record] : m_cutscenes) {
            cachegen::CaskFixtureGroup g;
            g.id = id;
            g.files = {cachegen::EncodeCutscene2D(record)};
            cutscenes.groups.push_back(g);
        }
        cachegen::EnumRecord strings, numbers;
        strings.inputType = 'i';
        strings.outputType = 's';
        strings.stringValues = std::vector<std::pair<int32_t, std::string>>{{1, "Over the hills, far away"},
                                                                          {2, "The second line"}};
        numbers.inputType = 'i';
        numbers.outputType = 'i';
        numbers.intValues = std::vector<std::pair<int32_t, int32_t>>{{1, 7}};
        cachegen::CaskFixtureGroup enums;
        enums.fileIds = {uint32_t(kStrings), uint32_t(kNumbers)};
        enums.files = {cachegen::EncodeEnum(strings), cachegen::EncodeEnum(numbers)};
        archives[Id(CaskArchive::CASK_CONFIG_ENUM)].groups = {enums};
        archives[Id(CaskArchive::CASK_SPRITES)].groups = m_sprites.groups;
        const tvk::test::ToneSound tone = tvk::test::MakeToneSound(1, 44100, 660.0, 0.2);
        cachegen::CaskFixtureGroup sound;
        sound.id = uint32_t(kSound);
        sound.files = {cachegen::EncodeWholeSound(tone.info, tone.vorbis)};
        archives[Id(CaskArchive::CASK_VORBIS)].groups = {sound};
        m_world->Store().ServeArchives(archives);

        m_store = tvk::test::ConnectToWorldStore(*m_world, m_settings);
        m_strategies.fill(configtype::NOT_LOADED);
        m_strategies[CaskConfigGroup::ENUMTYPE->GetGroupID()] = configtype::NO_PRELOAD;
        m_config = std::make_unique<ConfigProvider>(*m_store, &Language::EN, &ModeGame::QUELLMARK, true, nullptr,
                                                    m_strategies, true);
        for (const CaskArchiveSettings* other : {CaskArchive::CASK_STYLESHEETS, CaskArchive::CASK_UI_ANIMATIONS})
            m_config->SetDecoder(other, ConfigDecoderInfo());
        m_sounds = std::make_unique<SoundManager>(m_store.get(), nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_sounds->IsReady());
        m_fontHelpers.Initialise(&m_core->GetGUIManager());
        m_manager = std::make_unique<Cutscene2DManager>(m_store.get(), m_config.get(), m_core.get(), m_fonts.get(),
                                                        &m_fontHelpers, m_sounds.get());
        m_manager->GetGlobalResources().SetSubtitleFont(0, int32_t(kSheetGroup));
        m_manager->SetPlaybackEndCallback([this](uint32_t id, CutscenePlaybackEndReason reason) {
            m_ended.push_back({id, reason});
        });
        m_manager->SetServerPlaybackEndCallback([this](uint32_t id, CutscenePlaybackEndReason reason) {
            m_serverEnded.push_back({id, reason});
        });
        ASSERT_TRUE(tvk::test::WaitFor([&] {
            Service();
            return m_config->GetStage() == ConfigProvider::STAGE_LOADED;
        }));
    }
    void TearDown() override {
        if (!IsSkipped()) {
            Cutscene2DResources::m_disableResourceLoading = false;
            Cutscene2D::m_playbackSpeed = 1.0f;
            Cutscene2D::m_debugIsolateImageElementIndex = -1;
            m_manager.reset();
            m_sounds.reset();
            m_config.reset();
            m_store.reset();
            CaskWorkerThread::SetFactory({});
            m_world.reset();
            CaskArchive::Destroy();
            getTaskRunner().ShutdownTasks();
            m_fontHelpers.Shutdown();
        }
        SansSpriteFontFixture::TearDown();
    }

    static uint8_t Id(const CaskArchiveSettings* archive) { return uint8_t(archive->GetArchiveID()); }
    // One pass of the driver's services: tasks, the store, configs, sounds.
    void Service() {
        getTaskRunner().Service();
        m_store->Service();
        m_config->MainLogic();
        m_sounds->Service(0.02f);
        m_sounds->MainLogic();
    }
    // One whole frame as the owner drives the manager: services, the core's
    // logic, MainDraw, and the active cutscene drawn over the picture.
    // Whether it was drawn.
    bool Frame(float dt, const math::Rect<int>& rect = math::Rect<int>(0, 0, kPictureWidth, kPictureHeight)) {
        Service();
        m_provider->Service();
        m_core->MainLogic();
        m_core->BeginFrame();
        m_manager->MainDraw(dt);
        graphics::GUIManager& gui = m_core->GetGUIManager();
        gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, int32_t(kPictureWidth), int32_t(kPictureHeight));
        // No clear: the cutscene fills its whole target, and the state it
        // copies for its scissor would clear again over that fill.
        render::DrawCallState state = PictureState(math::Vector4T<float>(0.2f, 0.4f, 0.2f, 1.0f), kPictureWidth,
                                                   kPictureHeight);
        state.GetOutputMergerState().SetClearFlags(0);
        gui.Begin(state);
        const bool drawn = m_manager->PlayActiveCutscene(rect);
        gui.End();
        if (drawn) m_picture = Picture();
        gui.RemoveCurrentTexture(gui.GetCurrentTexture());
        m_core->OnEndFrame();
        return drawn;
    }
    // Frames of no time until the active cutscene is playable.
    bool UntilPlayable() {
        return tvk::test::WaitFor([&] {
            Frame(0.0f);
            return m_manager->IsActivePlayable();
        });
    }

    struct Ended {
        uint32_t id;
        CutscenePlaybackEndReason reason;
        bool operator==(const Ended& o) const { return id == o.id && reason == o.reason; }
    };

    tvk::test::AssertCapture m_asserts;  // the world-area list asks for a strategy these lists lack
    std::unique_ptr<testworld::World> m_world;
    SystemSettings m_settings;
    std::unique_ptr<CaskResourceProvider> m_store;
    configtype::ConfigTypeListContainerStrategyArray m_strategies{};
    std::unique_ptr<ConfigProvider> m_config;
    std::unique_ptr<SoundManager> m_sounds;
    graphics::FontHelpers m_fontHelpers;
    std::unique_ptr<Cutscene2DManager> m_manager;
    std::vector<Ended> m_ended;
    std::vector<Ended> m_serverEnded;
    std::vector<uint32_t> m_picture;
};

// One scene of a cutscene with the given images, sounds and subtitles.
inline cachegen::CutsceneSceneRecord SceneRecord(const char* name, float start, float end) {
    cachegen::CutsceneSceneRecord scene;
    scene.name = name;
    scene.start = start;
    scene.end = end;
    return scene;
}

inline cachegen::CutsceneImageRecord ImageRecord(int32_t sprite, std::vector<cachegen::CutsceneFloatKey> opacity,
                                                 float x = 960.0f, float y = 540.0f, uint16_t w = 480,
                                                 uint16_t h = 270) {
    cachegen::CutsceneImageRecord image;
    image.spriteId = sprite;
    image.opacity = std::move(opacity);
    image.position = {{0.0f, x, y}};
    image.width = w;
    image.height = h;
    return image;
}

}  // namespace tvk::game::test
