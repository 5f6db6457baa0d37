#pragma once
// Test support for the sounds locations play: the sound manager fixture over
// the test world's effects 21 (a background sound) and 31 to 33 (random
// ones), the ambient bus at full volume.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "audio/sound_types.h"
#include "game/marrow5/audio/mini_sound_manager.h"
#include "game/marrow5/audio/tests/sound_manager_fixture.h"
#include "math/random/random.h"

namespace tvk::game {

class LocationSoundFixture : public test::SoundManagerFixture {
protected:
    static constexpr int BACKGROUND = 21, RANDOM_A = 31, RANDOM_B = 32, RANDOM_C = 33;

    void StartSounds() {
        for (int id : {BACKGROUND, RANDOM_A, RANDOM_B, RANDOM_C}) AddEffect(uint32_t(id), 5.0);
        Start();
        manager->SetVolume(VOLUME_AMBIENT, 255);
        ASSERT_TRUE(WaitForBussGain(hal::audio::BUSS_AMBIENT, 0.375f));
    }
    // The owner's playing sound of the type; null for none.
    template <class Owner>
    static audio::SoundInstance* Find(const Owner& owner, int type) {
        for (int i = 0; i < MiniSoundManager::MAX_SOUNDS; ++i) {
            audio::SoundInstance* slot = owner.GetSlot(i);
            if (slot != nullptr && slot->GetSoundType() == type) return slot;
        }
        return nullptr;
    }
    // The background sound as both owners' records set it: effect 21 on
    // the location bus, looping, attenuated from 2 tiles to 5, at rate 300.
    static void ExpectRecordedBackground(const audio::SoundInstance& background) {
        EXPECT_EQ(background.GetResourceID(), BACKGROUND);
        EXPECT_EQ(background.GetSoundShape(), audio::SOUND_SHAPE_ATTENUATED);
        EXPECT_EQ(background.GetSpatialSizeMin(), 2.0f * 128.0f);
        EXPECT_EQ(background.GetSpatialSizeMax(), 5.0f * 128.0f);
        EXPECT_EQ(background.GetLoopCount(), -1);
        EXPECT_EQ(background.GetBussID(), hal::audio::BUSS_LOCATION_GENERIC_SUB);
        EXPECT_EQ(background.GetRate(), 300u);
    }
    // Every entry of a random list is chosen, the last one too, and a list
    // of one always gives it: 60 draws from owners that `sounding` makes of
    // lists of one, two and three ids, each drawn sound also handed to
    // `check` before it is stopped.
    template <class Sounding, class Check>
    void ExpectEveryRandomEntryDrawn(Sounding sounding, Check check) {
        const std::vector<std::vector<int>> lists = {{RANDOM_A}, {RANDOM_A, RANDOM_B}, {RANDOM_A, RANDOM_B, RANDOM_C}};
        math::g_Rand.SetSeed(1234);
        for (const std::vector<int>& list : lists) {
            SCOPED_TRACE(list.size());
            auto owner = sounding(list);
            std::set<int> seen;
            for (int draw = 0; draw < 60; ++draw) {
                owner->UpdateRandomSounds(1);
                const audio::SoundInstance* random = Find(*owner, audio::SOUND_TYPE_LOCATION_RANDOM);
                ASSERT_NE(random, nullptr);
                check(*random);
                seen.insert(random->GetResourceID());
                owner->StopSounds(audio::SOUND_TYPE_LOCATION_RANDOM, 0.0f);
                Pass();  // the manager takes the stopped instance back
            }
            EXPECT_EQ(seen, std::set<int>(list.begin(), list.end()));
        }
    }
};

}  // namespace tvk::game
