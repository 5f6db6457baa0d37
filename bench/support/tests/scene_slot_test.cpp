// The engine's archive table is one a process: a subject's scene that holds
// one (a store stack, the cut-scene providers) and a benchmark's own holder
// (a config harness) must not overlap. The benchmark's holder made its table
// while such a scene was current, then its device's scene ended that scene,
// whose end deleted the table the holder had just made: the holder's store
// walked a null set (SIGSEGV in the visibility sampling's set-up). With
// EndsCurrentScene first, the scene ends before the table is made.
#include "support/scene_slot.h"

#include <gtest/gtest.h>

#include "cask/store/cask_archive.h"

namespace {

using tvk::CaskArchive;
using tvk::bench::SceneSlot;

struct TableScene {
    TableScene() { CaskArchive::Initialise(nullptr); }
    ~TableScene() { CaskArchive::Destroy(); }
};
// What a device's scene is to the slot: another kind.
struct DeviceScene {};

// A benchmark's holder: the table while it lives, as a config harness.
struct Holder {
    Holder() {
        CaskArchive::Initialise(nullptr);
        table = CaskArchive::CASK_ARCHIVESET;
    }
    ~Holder() { CaskArchive::Destroy(); }
    tvk::CaskArchiveSetSettings* table = nullptr;
};
struct HolderEndingTheScene : tvk::bench::EndsCurrentScene, Holder {};

TEST(SceneSlot, AHolderThatEndsTheSceneFirstKeepsItsTableThroughItsSetUp) {
    SceneSlot::Acquire<TableScene>();
    {
        HolderEndingTheScene holder;
        EXPECT_EQ(SceneSlot::Current<TableScene>(), nullptr);
        SceneSlot::Acquire<DeviceScene>();  // the holder's device, made next
        EXPECT_EQ(CaskArchive::CASK_ARCHIVESET, holder.table);
        ASSERT_NE(CaskArchive::CASK_CONFIG, nullptr);
        EXPECT_EQ(CaskArchive::CASK_CONFIG->GetArchiveID(), 2u);
        SceneSlot::End();
    }
    EXPECT_EQ(CaskArchive::CASK_ARCHIVESET, nullptr);
}

// What went wrong without it: the scene's end takes the holder's table.
TEST(SceneSlot, ASceneEndedAfterAnotherHolderMadeTheTableTakesItWithIt) {
    SceneSlot::Acquire<TableScene>();
    {
        Holder holder;
        SceneSlot::Acquire<DeviceScene>();
        EXPECT_EQ(CaskArchive::CASK_ARCHIVESET, nullptr);
        EXPECT_EQ(CaskArchive::CASK_CONFIG, nullptr);
        SceneSlot::End();
    }
}

}  // namespace
