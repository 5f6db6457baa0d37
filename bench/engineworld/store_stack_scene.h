#pragma once
// An engine core over an empty local store (its own archives given) and,
// beside it, the test world's newer store with the config provider and the
// render builder on it, for benchmarks of engine parts that read loaded
// maps, records and fonts. A scene derives from it and releases what it
// made over them in its own destructor, before these end. Needs a display
// (xvfb-run).
#include <map>

#include "cask/store/cask_archive.h"
#include "game/marrow5/assetbuilder/tests/engine_store_stack.h"
#include "graphics/marrow7/materials/textures/texture_atlas_manager.h"
#include "marrow7/empty_store_core.h"

namespace tvk::bench {

struct StoreStackScene {
    StoreStackScene(const char* folderPattern, const std::map<uint32_t, cachegen::CaskFixtureArchive>& coreArchives)
        : store(folderPattern, coreArchives) {
        // The newer store's archive table, which the stack serves.
        CaskArchive::Initialise(nullptr);
        // Sprites (glyph sheets, runtime pictures) as Mesa draws them.
        graphics::TextureAtlasManager::SetTargetTextureMode(graphics::TextureMode::TEXTURE_MODE_UNCOMPRESSED);
    }
    ~StoreStackScene() {
        stack.Stop();
        CaskArchive::Destroy();
        graphics::TextureAtlasManager::SetTargetTextureMode(graphics::TextureMode::TEXTURE_MODE_COMPRESSED);
    }
    StoreStackScene(const StoreStackScene&) = delete;
    StoreStackScene& operator=(const StoreStackScene&) = delete;

    // Core frames with the stack served in each until `done`, checked inside
    // the frame, for at most `rounds` of the core's 600 frames.
    template <class Done>
    bool Serve(Done done, int rounds = 1) {
        for (int round = 0; round < rounds; ++round) {
            if (store.Frames([&] {
                    stack.Service();
                    return done();
                }))
                return true;
        }
        return false;
    }

    EmptyStoreCore store;
    test::EngineStoreStack stack;
};

}  // namespace tvk::bench
