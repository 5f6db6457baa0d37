// Materials placed and uploaded per second: a material with one 256-pixel
// texture (stored 320 pixels a side with its gutter, four levels, already
// decoded in memory) is placed in a managed atlas, its texels and settings
// record are uploaded, it is released and leaves at the next frame; the
// baseline is glTexSubImage2D of the same bytes (the texture's levels and
// the 12 settings texels) into textures of the atlas's formats, in the same
// run. The atlas itself is kept alive by a first material held throughout.
// Timed by the wall clock: uploads may run on the worker contexts. Needs a
// display (xvfb-run).
#include <GL/glew.h>
#include <unistd.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "cachegen/material_record_encoder.h"
#include "bytepacking/packet_view.h"
#include "cask/store/cask_resource_provider.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "graphics/marrow7/materials/textures/texture_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "hal/paths/system_paths.h"
#include "render/bench_device.h"
#include "support/baseline.h"
#include "support/scene_slot.h"

namespace {

using namespace tvk;
using namespace tvk::graphics;

constexpr uint32_t kMaterials = 64;
constexpr uint32_t kSide = 320;
constexpr uint32_t kLevels = 4;
constexpr int32_t kFirstTexture = 1000;

std::vector<uint8_t> Chain() {
    std::vector<uint8_t> bytes;
    for (uint32_t side = kSide, i = 0; i < kLevels; ++i, side /= 2) {
        for (uint32_t t = 0; t < side * side * 4; ++t) bytes.push_back(uint8_t(t * 7 + i));
    }
    return bytes;
}

// Every material has its own texture id; all share the same texels.
class MemoryMaterials : public MaterialRawProvider {
public:
    bool IsReady() override { return true; }
    int32_t GetMaximumMaterialRawId() override { return int32_t(kMaterials); }
    bool GetMaterialRaw(MaterialRaw& out, uint32_t id) override {
        cachegen::NewerMaterialRecord record;
        record.flags = 1u << 5;
        record.maps[0] = {2, kFirstTexture + int32_t(id)};
        const cachegen::Bytes bytes = cachegen::EncodeNewerMaterialRecord(record);
        PacketView view(bytes.data(), bytes.size());
        return out.Decode(int32_t(id), view);
    }
    const CaskArchiveSettings* GetMaterialsArchiveSettings() const override { return nullptr; }
};

class MemoryTextures : public TextureDataProvider {
public:
    const CaskArchiveSettings* GetTexturesCompressedDXTArchive() const override { return nullptr; }
    const CaskArchiveSettings* GetTexturesCompressedETCArchive() const override { return nullptr; }
    const CaskArchiveSettings* GetTexturesUncompressedMippedArchive() const override { return nullptr; }
    const CaskArchiveSettings* GetSpritesArchive() const override { return nullptr; }
    const DataStatus* GetTextureDataUncompressed(TextureData&, const TextureType*, uint32_t) override {
        return &DataStatus::MISSING;
    }
    const DataStatus* GetTextureDataPNG(TextureData& data, const TextureType*, uint32_t) override {
        data.m_rgbData.reset(AllocateImageData(uint32_t(m_chain.size())));
        std::memcpy(data.m_rgbData.get(), m_chain.data(), m_chain.size());
        data.m_size = uint32_t(m_chain.size());
        data.m_mipCount = kLevels;
        data.m_width = kSide;
        data.m_height = kSide;
        return &DataStatus::READY;
    }
    const DataStatus* GetTextureDataDXT(TextureData&, const TextureType*, uint32_t) override {
        return &DataStatus::MISSING;
    }
    const DataStatus* GetTextureDataETC(TextureData&, const TextureType*, uint32_t) override {
        return &DataStatus::MISSING;
    }

    const std::vector<uint8_t> m_chain = Chain();
};

struct AtlasScene {
    AtlasScene() : device("material upload bench", false, true) {
        SystemPaths::SetCacheFolder(Filename(folder.string()));
        provider = std::make_unique<CaskResourceProvider>(std::vector<std::string>{folder.string()}, nullptr, archives,
                                                          nullptr, nullptr, nullptr, "local", false);
        materials.Initialise(&materialSource);
        materials.MainLogic();
        textures.Initialise(&materials, provider.get(), &textureSource);
        TextureAtlasManager::SetTargetTextureMode(TextureMode::TEXTURE_MODE_UNCOMPRESSED);
        keeper = std::make_unique<TextureAtlasReference>(Place(0));
        const TextureAtlas& atlas = *keeper->GetTextureAtlas();
        const uint32_t side = uint32_t(atlas.GetTexture()->GetDesc().m_Width);
        glGenTextures(2, baseline);
        glBindTexture(GL_TEXTURE_2D, baseline[0]);
        glTexStorage2D(GL_TEXTURE_2D, GLsizei(kLevels), GL_RGBA8, GLsizei(side), GLsizei(side));
        glBindTexture(GL_TEXTURE_2D, baseline[1]);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 128, 128);
    }
    ~AtlasScene() {
        glDeleteTextures(2, baseline);
        keeper.reset();
        textures.Destroy();
        bench::BenchDevice::EndWithManagers();
        // Without exceptions a throwing removal would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    TextureAtlasManager& Atlases() { return textures.GetTextureAtlasManager(); }
    // Placed and drawn until its texels and record are in.
    TextureAtlasReference Place(uint32_t material) {
        MaterialInfoList list;
        Atlases().PopulateMaterialInfoFromMaterialID(list, int32_t(material));
        TextureAtlasReference reference = Atlases().GetAtlasReference(&graphicutils::TextureAtlasUsage::UNCOMPRESSED, list);
        for (int frame = 0; frame < 1000 && reference.GetTextureAtlas() && !reference.CheckTexturesLoaded(); ++frame) {
            Atlases().MainDraw();
        }
        return reference;
    }

    // One folder a process: two copies of the program at once (a benchmark
    // run beside a smoke run) would remove each other's store.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("tvk_material_upload_bench-" + std::to_string(getpid()));
    bench::BenchDevice device;
    CaskArchiveSetSettings archives;
    std::unique_ptr<CaskResourceProvider> provider;
    MemoryMaterials materialSource;
    MemoryTextures textureSource;
    MaterialManager materials;
    TextureManager textures;
    std::unique_ptr<TextureAtlasReference> keeper;
    GLuint baseline[2] = {0, 0};
    uint32_t next = 1;
};


void BM_MaterialPlacedAndUploadedAgainstTexSubImage(benchmark::State& state) {
    AtlasScene& scene = bench::SceneSlot::Acquire<AtlasScene>();
    const std::vector<uint8_t>& chain = scene.textureSource.m_chain;
    const std::vector<uint8_t> record(12 * 4, 0x5A);
    bench::CompareWithBaseline(
        state,
        [&] {
            {
                TextureAtlasReference reference = scene.Place(scene.next);
                benchmark::DoNotOptimize(reference.GetAtlasID());
            }
            scene.Atlases().MainDraw();  // the released material leaves
            scene.next = scene.next + 1 < kMaterials ? scene.next + 1 : 1;
        },
        [&] {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glBindTexture(GL_TEXTURE_2D, scene.baseline[0]);
            size_t at = 0;
            for (uint32_t side = kSide, i = 0; i < kLevels; ++i, side /= 2) {
                glTexSubImage2D(GL_TEXTURE_2D, GLint(i), 0, 0, GLsizei(side), GLsizei(side), GL_RGBA,
                                GL_UNSIGNED_BYTE, chain.data() + at);
                at += size_t(side) * side * 4;
            }
            glBindTexture(GL_TEXTURE_2D, scene.baseline[1]);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 3, 4, GL_RGBA, GL_UNSIGNED_BYTE, record.data());
            glFinish();
        },
        bench::RoundClock::Wall);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_MaterialPlacedAndUploadedAgainstTexSubImage)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
