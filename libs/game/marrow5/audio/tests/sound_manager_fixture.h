#pragma once
// Test helper: a sound manager over the engine audio (SDL's dummy driver
// unless a test picks another) and the test world's store, driven as its
// driver would: one pass of tasks, store and manager per frame.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "audio/tests/sound_store.h"
#include "game/marrow5/audio/sound_manager.h"
#include "hal/task/task_runner.h"
#include "wait_for.h"

namespace tvk::game::test {

class SoundManagerFixture : public ::testing::Test {
protected:
    static constexpr float kPass = 0.02f;

    void TearDown() override {
        manager.reset();
        getTaskRunner().ShutdownTasks();
    }
    void Start() {
        store.Start();
        manager = std::make_unique<SoundManager>(
            store.provider.get(), [this](int id) { finished.push_back(id); },
            [this](EntityCombinedID id) { return id == localEntity; },
            [this](EntityCombinedID id) { return id == secondEntity; });
        ASSERT_TRUE(manager->IsReady());
    }
    void Pass(float dt = kPass) {
        store.Frame();
        manager->Service(dt);
        manager->MainLogic();
    }
    template <class Cond>
    bool PassUntil(Cond cond, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        return tvk::test::WaitFor(
            [&] {
                Pass();
                return cond();
            },
            limit);
    }
    // The mixer polls the gain callbacks on its own thread.
    bool WaitForBussGain(hal::audio::BussType bus, float gain) {
        return tvk::test::WaitFor(
            [&] { return std::abs(manager->GetAudioAPI().GetMixBussTotalGain(bus) - gain) < 1e-4f; });
    }
    // A streamed song of `chunks` chunks from group `id` on.
    void AddSong(uint32_t id, double seconds, int chunks = 5, double hertz = 440.0) {
        const tvk::test::ToneSound tone = tvk::test::MakeToneSound(2, 44100, hertz, seconds);
        std::vector<uint32_t> groups;
        for (int i = 0; i < chunks; ++i) groups.push_back(id + uint32_t(i) * 1000u);
        store.AddStreamedSound(groups, cachegen::EncodeStreamedSound(tone.info, tone.vorbis, tone.headerBytes, groups));
    }
    void AddEffect(uint32_t id, double seconds) {
        const tvk::test::ToneSound tone = tvk::test::MakeToneSound(1, 44100, 660.0, seconds);
        store.AddWholeSound(id, cachegen::EncodeWholeSound(tone.info, tone.vorbis));
    }

    tvk::test::SoundStore store;
    std::unique_ptr<SoundManager> manager;
    std::vector<int> finished;
    EntityCombinedID localEntity{ENTITY_TYPE_PLAYER, 1};
    EntityCombinedID secondEntity{ENTITY_TYPE_NPC, 2};
};

}  // namespace tvk::game::test
