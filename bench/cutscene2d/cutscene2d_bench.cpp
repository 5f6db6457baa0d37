// The per-frame resource pass of a playing 2-D cutscene: Load over 20
// sprite and 5 sound entries whose windows tile a minute, at a cutscene time
// that moves through it, once the background fetch has finished (the steady
// state). Some sprites are held, the rest wait for their windows; the sounds
// in their windows are asked of a sound manager that has no audio, so each
// pass retries their claims. The baseline walks the same entries with the
// same window tests and makes no request.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "cask/store/cask_archive.h"
#include "cask/store/cask_resource_provider.h"
#include "game/marrow5/audio/sound_manager.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/config/iftype/cutscenes/cutscene_2d_resources.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "support/baseline.h"
#include "support/empty_packs.h"
#include "support/run_folder.h"
#include "support/scene_slot.h"
#include "support/skip_run.h"

namespace {

using tvk::game::Cutscene2DResources;

constexpr int kSprites = 20;
constexpr int kSounds = 5;
constexpr float kMinute = 60.0f;

// An empty local store (an empty pack for every archive) and the providers Load needs, made once.
struct Providers {
    Providers() : folder(tvk::bench::TemporaryFilesTop() + "/cutscene2d-bench-XXXXXX") {
        if (mkdtemp(folder.data()) == nullptr) std::abort();
        tvk::CaskArchive::Initialise(nullptr);
        tvk::bench::WriteEmptyPacks(folder, *tvk::CaskArchive::CASK_ARCHIVESET);
        store = std::make_unique<tvk::CaskResourceProvider>(std::vector<std::string>{folder}, nullptr,
                                                            *tvk::CaskArchive::CASK_ARCHIVESET, nullptr, nullptr,
                                                            nullptr, "local", false);
        strategies.fill(tvk::game::configtype::NOT_LOADED);
        config = std::make_unique<tvk::game::ConfigProvider>(*store, &tvk::Language::EN, &tvk::ModeGame::QUELLMARK,
                                                             true, nullptr, strategies, false);
        sounds = std::make_unique<tvk::game::SoundManager>(store.get(), nullptr, nullptr, nullptr);
        sounds->StopAudioSystem();
        sounds->Shutdown();
    }
    ~Providers() {
        sounds.reset();
        config.reset();
        store.reset();
        tvk::CaskArchive::Destroy();
        std::filesystem::remove_all(folder);
    }
    std::string folder;
    std::unique_ptr<tvk::CaskResourceProvider> store;
    tvk::game::configtype::ConfigTypeListContainerStrategyArray strategies{};
    std::unique_ptr<tvk::game::ConfigProvider> config;
    std::unique_ptr<tvk::game::SoundManager> sounds;
    tvk::graphics::SpriteAtlasManager atlases;
};

Providers& Shared() {
    // Kept across this subject's runs as its scene: another subject's frame
    // checks at its end that the engine's pools (models, batches) are empty.
    struct Held {
        Providers providers;
    };
    Providers& providers = tvk::bench::SceneSlot::Acquire<Held>().providers;
    return providers;
}

void RegisterTheCutscene(Cutscene2DResources& resources) {
    for (int i = 0; i < kSprites; ++i) {
        const float start = kMinute * float(i) / kSprites;
        resources.RegisterSprite(1000 + i, start, start + 6.0f);
    }
    for (int i = 0; i < kSounds; ++i) {
        const float start = kMinute * float(i) / kSounds;
        resources.RegisterSound(2000 + i, start, start + kMinute / kSounds);
    }
}

void BM_LoadAgainstAWalkOfTheEntries(benchmark::State& state) {
    Providers& p = Shared();
    Cutscene2DResources resources;
    RegisterTheCutscene(resources);
    // The first pass asks for the background fetch; the local store has
    // nothing to download, so it finishes there.
    resources.Load(0.0f, 0.0f, p.store.get(), p.config.get(), &p.atlases, p.sounds.get());
    if (!resources.IsPrefetchFinished()) tvk::bench::SkipRun(state, "the background fetch did not finish");
    float t = 0.0f;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            t = t + 0.016f > kMinute ? 0.0f : t + 0.016f;
            // The clock wraps: whatever the free time passed is released and
            // asked for again, as a replay does.
            resources.Load(t < 0.1f ? 0.0f : t - 0.1f, t, p.store.get(), p.config.get(), &p.atlases,
                           p.sounds.get());
        },
        [&] {
            const float lookAhead = t + Cutscene2DResources::m_preloadAdvanceSec;
            int inWindow = 0;
            for (const auto& [id, info] : resources.GetSprites())
                inWindow += (lookAhead >= info.start && info.end >= t) + bool(info.m_resource);
            for (const auto& [id, info] : resources.GetSounds())
                inWindow += (lookAhead >= info.start && info.end >= t) + (info.m_resource != nullptr);
            benchmark::DoNotOptimize(inWindow);
        });
}
BENCHMARK(BM_LoadAgainstAWalkOfTheEntries);

}  // namespace

