/*
 * Exercises an entity's identifier, its debug text and its handling of sounds. The tests that need
 * no audio device come first and use bare entities. Those on EntitySoundTest start a manager with
 * two effects, add sounds through an Npc and then alternate entity updates with manager passes.
 * Both sides matter because an entity's slot and the manager's instance are released separately: a
 * slot can be empty while the manager still holds the sound. A null from GetSlot therefore says
 * that the entity has let go, and GetInstanceCount says when the manager has.
 */
#include "game/marrow5/scene/entity.h"

#include <gtest/gtest.h>

#include "game/marrow5/audio/sound_manager.h"
#include "game/marrow5/audio/tests/sound_manager_fixture.h"
#include "hal/audio/audio_renderer.h"
#include "audio/tests/device_loss.h"

namespace tvk::game {
namespace {

using audio::SoundInstance;
using Vec = math::Vector3T<float>;

// An entity whose identifier and audio permission the test decides. The plain Entity built below
// answers NO_ENTITY, so it could not stand for localEntity or secondEntity, which the sequence
// sound test needs.
class Npc final : public Entity {
public:
    // The empty braces mean no world and the last argument is level 0. The kind is given twice, to
    // the base and to m_id, so that GetAnimationAudioBussType and GetCombinedID speak of the same
    // kind.
    Npc(EntityType type, uint32_t id) : Entity(new graphics::GraphNode(8), {}, type, 0), m_id(type, id) {}
    EntityCombinedID GetCombinedID() const override { return m_id; }
    bool AllowAudio() const override { return m_allow; }
    bool m_allow = true;

private:
    EntityCombinedID m_id;
};

TEST(EntityCombinedID, PacksTypeAndSixteenBitsOfId) {
    // Of the id only the low sixteen bits survive: 0x12345 becomes 0x2345, and type 4 placed above
    // them gives 0x42345. Without the cut the id's leading 1 would spill into the type.
    EXPECT_EQ(EntityCombinedID::GenerateCombinedID(ENTITY_TYPE_SPOTANIM, 0x12345), 0x42345u);
    const EntityCombinedID a{ENTITY_TYPE_NPC, 7};
    EXPECT_EQ(a.GetEntityType(), ENTITY_TYPE_NPC);
    EXPECT_EQ(a.GetEntityID(), 7u);
    // Bits 16 to 23 hold type 1 and the low half holds 7, the same pair as in a; the 0xAB on top
    // must not make the two unequal.
    EXPECT_TRUE(a == EntityCombinedID(0xAB010007u));  // bits 24-31 do not count
    EXPECT_FALSE(a == EntityCombinedID(ENTITY_TYPE_PLAYER, 7));
    EXPECT_EQ(NO_ENTITY_COMBINED_ID, 0x7F0000u);
    EXPECT_EQ(MAP_COMBINED_ID, 0xA0000u);
    EXPECT_STREQ(GetEntityTypeString(ENTITY_TYPE_HINTARROWPOINTER), "HINTARROWPOINTER");
    // A value with no name gives a text, not a null pointer, so callers may print the result for
    // whatever type they hold.
    EXPECT_STREQ(GetEntityTypeString(EntityType(19)), "UNKNOWN");
    EXPECT_STREQ(GetEntityTypeString(ENTITY_TYPE_NONE), "UNKNOWN");
    const Entity plain(nullptr, {}, ENTITY_TYPE_NONE, 0);
    EXPECT_TRUE(plain.GetCombinedID() == NO_ENTITY);
}

TEST(EntityText, NamesTheKindInOneSharedBuffer) {
    struct Case {
        EntityType type;
        const char* text;
    } const cases[] = {{ENTITY_TYPE_LOCATION, "{ LOCATION }"},
                       {ENTITY_TYPE_HINTARROWPOINTER, "{ HINTARROWPOINTER }"},
                       {ENTITY_TYPE_NONE, "{ UNKNOWN }"}};
    // The temporary entity lives until the end of the whole comparison, so its text is read while
    // it still exists.
    for (const Case& c : cases) EXPECT_STREQ(Entity(nullptr, {}, c.type, 0).ToString(), c.text);
    // One buffer for all: an earlier text is overwritten by the next.
    const Entity npc(nullptr, {}, ENTITY_TYPE_NPC, 0), player(nullptr, {}, ENTITY_TYPE_PLAYER, 0);
    const char* first = npc.ToString();
    // EXPECT_EQ on two char pointers compares addresses, not text, which is what shows the buffer
    // to be shared. A caller that wants to keep one entity's text has to copy it before asking
    // another entity.
    EXPECT_EQ(player.ToString(), first);
    EXPECT_STREQ(first, "{ PLAYER }");
}

// No fixture here, so this test starts no manager. Both ways into a slot, AddSound and the
// animation callback, must leave it empty, and UpdateAudio must answer false.
TEST(EntitySounds, WithoutASoundManagerNothingIsPlayed) {
    Npc npc(ENTITY_TYPE_NPC, 3);
    npc.AddSound(1, 255, audio::SOUND_SHAPE_NONE, 0, 0, Vec(), 1, hal::audio::BUSS_SFX, audio::SOUND_TYPE_NEUTRAL, 0,
                 256);
    EXPECT_EQ(npc.GetSlot(0), nullptr);
    EXPECT_FALSE(npc.UpdateAudio());
    // Going by the table of sequence sounds below, the third argument is the volume, the fourth a
    // percentage and the fifth a radius. These values would be loud and in range, so nothing but
    // the absent manager keeps the slot empty.
    npc.GetAnimationSoundCallback()(1, 1, 255, 100, 5, 256);
    EXPECT_EQ(npc.GetSlot(0), nullptr);
}

TEST(EntitySounds, AnimationSoundsGoToTheBusAndTypeOfTheEntityKind) {
    struct Case {
        EntityType type;
        hal::audio::BussType bus;
        int sound;
    };
    // Bus and sound type are chosen independently: an object shares its bus with
    // ENTITY_TYPE_SPOTANIM but its type number, 5, with npcs and players. Neither can be worked
    // out from the other.
    const Case cases[] = {
        {ENTITY_TYPE_LOCATION, hal::audio::BUSS_LOCATION_ANIMATION_SUB, 4},
        {ENTITY_TYPE_NPC, hal::audio::BUSS_NPC_ANIMATION_SUB, 5},
        {ENTITY_TYPE_PLAYER, hal::audio::BUSS_PLAYER_ANIMATION_SUB, 5},
        {ENTITY_TYPE_SPOTANIM, hal::audio::BUSS_GENERAL_ANIMATION_SUB, 7},
        {ENTITY_TYPE_OBJECT, hal::audio::BUSS_GENERAL_ANIMATION_SUB, 5},
    };
    for (const Case& c : cases) {
        const Entity entity(nullptr, {}, c.type, 0);
        EXPECT_EQ(entity.GetAnimationAudioBussType(), c.bus) << GetEntityTypeString(c.type);
        EXPECT_EQ(entity.GetAnimationAudioSoundType(), c.sound) << GetEntityTypeString(c.type);
    }
}

// Provides a long effect, 11, that is still sounding when a test looks at it, and a short one, 12,
// that runs out during a test.
class EntitySoundTest : public test::SoundManagerFixture {
protected:
    void SetUp() override {
        SoundManagerFixture::SetUp();
        AddEffect(11, 2.0);
        AddEffect(12, 0.1);
        Start();
        manager->SetVolume(VOLUME_AMBIENT, 255);
        // The new volume shows in the bus gain only after a while, so the setup waits for it. A
        // fatal failure here makes gtest skip the test body.
        ASSERT_TRUE(WaitForBussGain(hal::audio::BUSS_AMBIENT, 0.375f));
    }
    // The default type 12 is that of SOUND_TYPE_NEUTRAL, which the next test relies on when it
    // looks up and stops sounds by type. The position is the entity's at the time of the call;
    // later moves need UpdateAudio.
    void Add(Entity& entity, int id, audio::SoundShape shape = audio::SOUND_SHAPE_SPHERE, int type = 12) {
        entity.AddSound(id, 255, shape, 0, 4000, entity.GetTranslation(), 1, hal::audio::BUSS_SFX_SUB,
                        SoundType(type), 0, 256);
    }
};

TEST_F(EntitySoundTest, AnEntityKeepsFiveSoundsAtItsPosition) {
    Npc npc(ENTITY_TYPE_NPC, 3);
    npc.SetTranslation({100, 40, 200});
    // Six sounds for five slots: the sixth is dropped, with no older one pushed out and no
    // instance left behind in the manager, as the count of 5 shows.
    for (int i = 0; i < 6; ++i) Add(npc, 11);
    for (int i = 0; i < MiniSoundManager::MAX_SOUNDS; ++i) {
        ASSERT_NE(npc.GetSlot(i), nullptr) << i;
        EXPECT_TRUE(npc.GetSlot(i)->IsStarted());
        // The owner is the entity's MiniSoundManager part, whose address need not be that of the
        // Npc itself.
        EXPECT_TRUE(npc.GetSlot(i)->IsOwnedBy(static_cast<MiniSoundManager*>(&npc)));
    }
    EXPECT_EQ(manager->GetInstanceCount(), 5u);
    EXPECT_TRUE(npc.HasSoundInstance(11));
    // An integer asks for a sound id and the enum on the next line for a sound type. Every sound
    // here has id 11 and type 12, so mixing up the two overloads would turn this answer to true.
    EXPECT_FALSE(npc.HasSoundInstance(12));
    EXPECT_TRUE(npc.HasSoundInstance(audio::SOUND_TYPE_NEUTRAL));
    npc.SetTranslation({300, 40, 200});
    EXPECT_TRUE(npc.UpdateAudio());
    EXPECT_EQ(npc.GetSlot(0)->GetPosition().x, 300.0f);
    // The height is left out: the entity is at y 40, its sound at 0.
    EXPECT_EQ(npc.GetSlot(0)->GetPosition().y, 0.0f);
    // Stopping empties the slots at once but does not end the instances. They pass to the manager,
    // which is why its first instance now names it as owner, and they disappear during later
    // passes.
    npc.StopSounds(audio::SOUND_TYPE_NEUTRAL, 0.15f);
    EXPECT_EQ(npc.GetSlot(0), nullptr);
    EXPECT_EQ(manager->GetInstance(0).GetOwner(), manager.get());
    ASSERT_TRUE(PassUntil([&] { return manager->GetInstanceCount() == 0; }));
}

TEST_F(EntitySoundTest, FinishedSoundsGoBackAndCleanUpSparesOnlyAnimationSounds) {
    Npc npc(ENTITY_TYPE_NPC, 3);
    Add(npc, 12);  // short: it ends on its own
    // Both calls are needed in the loop: the passes let the sound run out, and UpdateAudio makes
    // the entity notice and free the slot. The manager's own count is waited for separately.
    ASSERT_TRUE(PassUntil([&] {
        npc.UpdateAudio();
        return npc.GetSlot(0) == nullptr;
    }));
    ASSERT_TRUE(PassUntil([&] { return manager->GetInstanceCount() == 0; }));
    Add(npc, 11, audio::SOUND_SHAPE_NONE, audio::SOUND_TYPE_GENERAL_ANIMATION);
    Add(npc, 11, audio::SOUND_SHAPE_NONE, audio::SOUND_TYPE_NEUTRAL);
    // The pointers are taken before the clean-up because it empties both slots, and the states
    // have to be read afterwards. The instances still belong to the manager's set at that point.
    SoundInstance* animation = npc.GetSlot(0);
    SoundInstance* plain = npc.GetSlot(1);
    // A neutral sound is stopped, while an animation sound plays on with the manager as its new
    // owner, so it can outlast the entity that started it.
    npc.CleanUpAudio();
    EXPECT_EQ(npc.GetSlot(0), nullptr);
    EXPECT_EQ(npc.GetSlot(1), nullptr);
    EXPECT_EQ(plain->GetState(), SoundInstance::STATE_STOPPED);
    EXPECT_NE(animation->GetState(), SoundInstance::STATE_STOPPED);
    EXPECT_TRUE(animation->IsOwnedBy(manager.get()));
    // A sound off the current level is suspended by its entity.
    Add(npc, 11, audio::SOUND_SHAPE_NONE);
    manager->SetCurrentLevel(2);
    npc.UpdateAudio();
    Pass();
    npc.UpdateAudio();
    EXPECT_EQ(npc.GetSlot(0), nullptr);
}

TEST_F(EntitySoundTest, SequenceSoundsAreScaledPlacedAndSkippedAsTheEntityIs) {
    struct Case {
        const char* what;
        EntityCombinedID id;
        int percent;
        int radius;
        bool allow;
        bool played;
        float gain;
        audio::SoundShape shape;
        float sizeMax;
    };
    // At volume 200 and 50 percent a scaled sound has gain 100/255, an unscaled one 200/255; a
    // percentage of -1 also means unscaled. A radius of 5 becomes a size of 5 * 128 = 640. With
    // radius 0 the local entity still plays, without a shape, but another entity's sound is not
    // played at all.
    const Case cases[] = {
        {"local, unscaled and flat", localEntity, 50, 0, true, true, 200.0f / 255.0f, audio::SOUND_SHAPE_NONE, 0},
        {"other, scaled sphere", EntityCombinedID(ENTITY_TYPE_NPC, 9), 50, 5, true, true, 100.0f / 255.0f,
         audio::SOUND_SHAPE_SPHERE, 640},
        {"other, no percentage", EntityCombinedID(ENTITY_TYPE_NPC, 9), -1, 5, true, true, 200.0f / 255.0f,
         audio::SOUND_SHAPE_SPHERE, 640},
        {"second entity, unscaled", secondEntity, 50, 5, true, true, 200.0f / 255.0f, audio::SOUND_SHAPE_SPHERE, 640},
        {"other without radius", EntityCombinedID(ENTITY_TYPE_NPC, 9), 50, 0, true, false, 0, audio::SOUND_SHAPE_NONE, 0},
        {"audio not allowed", localEntity, 50, 5, false, false, 0, audio::SOUND_SHAPE_NONE, 0},
    };
    for (const Case& c : cases) {
        Npc npc(c.id.GetEntityType(), c.id.GetEntityID());
        npc.m_allow = c.allow;
        npc.GetAnimationSoundCallback()(11, 1, 200, c.percent, c.radius, 256);
        SoundInstance* instance = npc.GetSlot(0);
        ASSERT_EQ(instance != nullptr, c.played) << c.what;
        // Rows that expect silence end here; the checks below read through the pointer.
        if (instance == nullptr) continue;
        EXPECT_NEAR(instance->GetOriginalGain(), c.gain, 1e-5f) << c.what;
        EXPECT_EQ(instance->GetSoundShape(), c.shape) << c.what;
        EXPECT_EQ(instance->GetSpatialSizeMax(), c.sizeMax) << c.what;
        EXPECT_EQ(instance->GetBussID(), npc.GetAnimationAudioBussType()) << c.what;
        EXPECT_EQ(instance->GetSoundType(), npc.GetAnimationAudioSoundType()) << c.what;
    }
    // Effects silenced: a local entity's sequence sounds are skipped.
    manager->SetVolume(VOLUME_EFFECTS, 0);
    ASSERT_TRUE(WaitForBussGain(hal::audio::BUSS_SFX, 0.0f));
    Npc local(localEntity.GetEntityType(), localEntity.GetEntityID());
    // The arguments are those of the table's first row, which did play, so the silenced effects
    // are the one thing that differs.
    local.GetAnimationSoundCallback()(11, 1, 200, 50, 0, 256);
    EXPECT_EQ(local.GetSlot(0), nullptr);
}

TEST_F(EntitySoundTest, ALostDeviceMakesEntitiesHandTheirSoundsBack) {
    Npc npc(ENTITY_TYPE_NPC, 3);
    Add(npc, 11, audio::SOUND_SHAPE_NONE);
    // Waits until the sound is really playing, so that the loss hits a live voice. The loop does
    // not update the entity, so slot 0 stays filled while the lambda reads through it.
    ASSERT_TRUE(PassUntil([&] { return npc.GetSlot(0)->IsPlaying(); }));
    tvk::test::PushAudioDeviceRemoved(manager->GetAudioAPI());
    manager->GetAudioAPI().VerifyDefaultAudioDevice();
    // The entity must drop its slot on the first update after the loss, before the manager is
    // ready again; otherwise it would hold an instance that the recovered manager, with a count of
    // 0, no longer has.
    EXPECT_FALSE(npc.UpdateAudio());
    EXPECT_EQ(npc.GetSlot(0), nullptr);
    ASSERT_TRUE(PassUntil([&] { return manager->IsReady(); }));
    EXPECT_EQ(manager->GetInstanceCount(), 0u);
}

}  // namespace
}  // namespace tvk::game
