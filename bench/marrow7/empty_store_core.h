#pragma once
// An engine core over an empty local store (eight archives with no records,
// their packs in a temporary folder) on the program's one bench device, for
// benchmarks that need only what the core makes itself. A scene holds one
// for its run and ends it with itself: the core's node pool and singletons go
// with it, so the next benchmark can make its own. A benchmark may give
// archives made by our encoders, written as the store's packs before it
// opens. Needs a display (xvfb-run).
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cachegen/billboard_record_encoder.h"
#include "cachegen/cask_pack_encoder.h"
#include "cachegen/engine_model_encoder.h"
#include "cachegen/material_record_encoder.h"
#include "cachegen/shape_model_builder.h"
#include "cask/store/cask_resource_provider.h"
#include "graphics/marrow7/materials/material_raw_loader.h"
#include "graphics/marrow7/materials/textures/texture_data_provider.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/paths/system_paths.h"
#include "render/bench_device.h"
#include "support/empty_packs.h"
#include "support/run_folder.h"

namespace tvk::bench {

// The store's materials and billboards, one plain record each: the core
// builds no model before both have arrived.
inline std::map<uint32_t, cachegen::CaskFixtureArchive> PlainModelArchives() {
    std::map<uint32_t, cachegen::CaskFixtureArchive> archives;
    cachegen::CaskFixtureArchive& materials = archives[64];
    materials.groups.resize(1);
    materials.groups[0].fileIds = {0};
    materials.groups[0].files = {cachegen::EncodeNewerMaterialRecord(cachegen::NewerMaterialRecord())};
    cachegen::CaskFixtureArchive& billboards = archives[65];
    billboards.groups.resize(1);
    billboards.groups[0].fileIds = {0};
    billboards.groups[0].files = {cachegen::EncodeBillboardRecord({})};
    return archives;
}

// A model record for such a core: one box of one colour, `halfX` and
// `halfZ` each way from its axis, from `y0` (its top) to `y1`.
inline std::vector<uint8_t> BoxModelRecord(int halfX, int halfZ, int y0, int y1, uint32_t rgb) {
    cachegen::ShapePart box;
    box.kind = cachegen::ShapePart::Kind::BOX;
    box.x0 = -halfX;
    box.x1 = halfX;
    box.z0 = -halfZ;
    box.z1 = halfZ;
    box.y0 = y0;
    box.y1 = y1;
    box.rgb = rgb;
    return cachegen::EncodeEngineModel(cachegen::EngineModelRecord(2, 4, {cachegen::BuildEngineShapeBatch({box})}));
}

struct EmptyStoreCore {
    // folderPattern: the store folder's name under TemporaryFilesTop(), ending in XXXXXX.
    // The core's view targets are the window's size (width x height): it
    // makes them again at that size whenever it hears of a resize, as it
    // does at its first frame, so a view of another size starts from a
    // window of that size.
    explicit EmptyStoreCore(const char* folderPattern,
                            const std::map<uint32_t, cachegen::CaskFixtureArchive>& archives = {},
                            uint32_t width = 64, uint32_t height = 64)
        : device(BenchDevice::Shared("marrow7 bench", false, true, width, height)),
          m_folder(TemporaryFilesTop() + "/" + folderPattern) {
        if (mkdtemp(m_folder.data()) == nullptr) std::abort();
        for (const auto& [id, archive] : archives) {
            WritePackFile(m_folder + "/pack" + std::to_string(id),
                          cachegen::EncodeCaskPackFile(cachegen::BuildCaskArchive(archive)));
        }
        m_previousCacheFolder = SystemPaths::GetCacheFolder();
        SystemPaths::SetCacheFolder(Filename(m_folder));
        for (uint32_t id = 60; id < 68; ++id) {
            m_names.push_back("pack" + std::to_string(id));
            m_set.Add(*new CaskArchiveSettings(id, &Priority::LOW, 0, false, &EncodeType::NONE, false,
                                               CaskDiskCacheFormat::CLIENT_COMPRESSED, m_names.back().c_str()));
        }
        WriteEmptyPacks(m_folder, m_set);
        m_provider = std::make_unique<CaskResourceProvider>(std::vector<std::string>{m_folder}, nullptr, m_set, nullptr,
                                                            nullptr, nullptr, "local", false);
        auto settings = [&](uint32_t i) -> const CaskArchiveSettings& { return *m_set.GetByArchiveID(60 + i); };
        m_bundle = std::make_unique<graphics::MW7GraphicsArchiveBundle>(graphics::MW7GraphicsArchiveBundle{
            settings(0), settings(1), settings(2), settings(3), settings(4), settings(5), settings(6), settings(7)});
        m_textures = std::make_unique<graphics::MW7TextureDataProvider>(m_provider.get(), &settings(0), &settings(1),
                                                                        &settings(2), &settings(3));
        m_materials = std::make_unique<graphics::MW7MaterialRawProvider>(m_provider.get(), &settings(4));
        m_core = std::make_unique<graphics::MW7Core>(*m_provider, *m_bundle, *m_materials, *m_textures, nullptr, 0, 0,
                                                     1, 2);
        m_core->Initialise(nullptr);
    }
    // The core, then what its resources came from, then the store's folder.
    // What the holder made with the core goes before (declare this first).
    ~EmptyStoreCore() {
        m_core.reset();
        m_materials.reset();
        m_textures.reset();
        m_bundle.reset();
        m_provider.reset();
        SystemPaths::SetCacheFolder(m_previousCacheFolder);
        // The disk cache's own thread may still be closing a database in the
        // folder, its journal going as the folder is walked: the throwing
        // overload would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        BenchDevice::EndShared();
    }
    EmptyStoreCore(const EmptyStoreCore&) = delete;
    // Core ticks 2 ms apart, the core's logic and the store served before
    // each, until `step` (which may open frames of its own, a GUI scope of
    // the caller's) returns true; for at most a minute. The store and the
    // builders work on threads of their own, which a busy machine holds back
    // for seconds: a count of 600 ticks (1.2 s) ran out there, and the
    // benchmark stopped in one repetition of three.
    template <class Step>
    bool Ticks(Step step) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            m_core->MainLogic();
            m_provider->Service();
            if (step()) return true;
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }
    // Frames on those ticks until `done` holds; `done` runs inside the frame.
    template <class Done>
    bool Frames(Done done) {
        return Ticks([&] {
            m_core->BeginFrame();
            const bool finished = done();
            m_core->OnEndFrame();
            return finished;
        });
    }
    EmptyStoreCore& operator=(const EmptyStoreCore&) = delete;

    BenchDevice& device;
    std::string m_folder;
    Filename m_previousCacheFolder;
    std::deque<std::string> m_names;
    CaskArchiveSetSettings m_set;
    std::unique_ptr<CaskResourceProvider> m_provider;
    std::unique_ptr<graphics::MW7GraphicsArchiveBundle> m_bundle;
    std::unique_ptr<graphics::MW7TextureDataProvider> m_textures;
    std::unique_ptr<graphics::MW7MaterialRawProvider> m_materials;
    std::unique_ptr<graphics::MW7Core> m_core;
};

}  // namespace tvk::bench
