#pragma once
// One large square device texture holding the textures of many materials,
// so geometry with different materials draws in one batch, and next to it a
// 128 x 128 texture of per-material settings records. Textures take square
// slot regions with their gutter; a material lists up to three textures
// (albedo, normal/HDR, metalness/roughness) and one settings record. The
// atlas always keeps four dummy textures and four dummy materials.
//
// Texels reach the atlas as "UploadTexture" jobs on the worker render
// contexts, a few per frame; the render thread never waits for them. A
// scratch atlas (id ATLAS_ID_VIRTUAL) has no device textures and only
// answers whether a list would fit. All state is guarded by one recursive
// mutex, for a managed atlas the one of its manager's slot.
#include <array>
#include <cstdint>
#include <future>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "graphics/graphicutils/texture_atlas_slot_packer.h"
#include "graphics/marrow7/materials/textures/texture_atlas_material_settings.h"
#include "graphics/marrow7/materials/textures/texture_data.h"
#include "hal/render/textures/texture_2d.h"
#include "hal/render/textures/texture_format_bitset.h"
#include "math/geometry/rect.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class SamplerState;
}

namespace tvk::graphics {

class TextureManager;

// One material as an atlas sees it; a texture id of -1 (size 0) is none.
struct MaterialInfo {
    int32_t m_materialID = -1;
    std::array<int32_t, 3> m_textureIDs{-1, -1, -1};
    std::array<uint32_t, 3> m_textureSizes{0, 0, 0};
};
using MaterialInfoList = std::vector<MaterialInfo>;

enum class TextureAtlasTextureLoadingState : uint8_t { NOT_LOADED = 0, LOADING = 1, READY = 2 };

// Fill patterns of dummy regions.
enum class TextureAtlasInitialisationMode : uint8_t { WHITE = 0, WHITE_NO_ALPHA = 1, FLAT_NORMAL = 2,
                                                       METAL_ROUGH = 3, ZERO = 4 };

struct TextureAtlasTextureMapping {
    int32_t m_refCount = 0;  // -1: permanent
    uint16_t m_slotX = 0;
    uint16_t m_slotY = 0;
    uint16_t m_size = 0;  // pixels, without gutter
    bool m_provisional = false;
    TextureAtlasTextureLoadingState m_loadingState = TextureAtlasTextureLoadingState::NOT_LOADED;
};

struct TextureAtlasMaterialMapping {
    std::array<int32_t, 3> m_textureIDs{-1, -1, -1};
    uint32_t m_settingsSlot = 0;
    int32_t m_refCount = 0;
    bool m_provisional = false;
    TextureAtlasTextureLoadingState m_loadingState = TextureAtlasTextureLoadingState::NOT_LOADED;
};

using TextureAtlasSlot2DGroup = std::array<graphicutils::TextureAtlasSlot2D, 3>;

// What an atlas holds, for the debug view: the regions of its textures in
// fractions of the atlas side, loaded and still loading, and per material
// the regions of its textures (~i for loaded region i, i + 1 for loading
// region i).
struct TextureAtlasUsageMap {
    std::vector<math::Rect<float>> m_loaded;
    std::vector<math::Rect<float>> m_loading;
    std::vector<std::pair<int32_t, std::vector<int32_t>>> m_materials;
};

// A material using a texture: its id and which of its three textures it is.
struct TextureAtlasMaterialUse {
    int32_t m_materialID = -1;
    uint32_t m_textureIndex = 0;
};

class TextureAtlas {
public:
    static constexpr int32_t ATLAS_ID_VIRTUAL = -1;
    static constexpr uint32_t MAX_MATERIALS = TextureAtlasMaterialSettings::SLOTS_PER_ROW *
                                              TextureAtlasMaterialSettings::SLOT_ROWS;
    static constexpr uint32_t DUMMY_COUNT = 4;
    static const std::array<int32_t, 3> m_dummyTextureIDs;
    static const std::array<int32_t, 3> m_loadingTextureIDs;

    // The bytes a dummy region of `formats` is filled with, repeated, in
    // `mode`; empty where the format has no such fill.
    static const std::vector<uint8_t>& FillPattern(render::TextureFormatBitSet formats,
                                                   TextureAtlasInitialisationMode mode);

    // A scratch atlas: no device textures, its own mutex.
    TextureAtlas(const graphicutils::TextureAtlasQuality& quality, const graphicutils::TextureAtlasUsage* usage,
                 bool useCompressedTextures);
    // A managed atlas; the quality comes from the texture manager's atlas manager.
    TextureAtlas(TextureManager& textureManager, int32_t id, std::recursive_mutex& mutex,
                 const graphicutils::TextureAtlasUsage* usage);
    virtual ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    void CreateRenderingResources();
    void DestroyRenderingResources();

    bool AddMaterials(const MaterialInfoList& materials);
    void AddReference(const MaterialInfo& info);
    void AddReferences(const MaterialInfoList& materials);
    void RemoveReference(int32_t materialID);
    void RemoveReferences(const MaterialInfoList& materials);
    bool CheckContainsMaterial(int32_t materialID);
    bool CheckContainsMaterials(const MaterialInfoList& materials);
    // Render thread; against the snapshot of the last MainDraw.
    bool CheckMaterialLoaded(int32_t materialID) const;
    bool CheckMaterialsLoaded(const MaterialInfoList& materials) const;
    bool CheckMaterialsFit(const MaterialInfoList& materials);
    bool CheckMaterialsFitWorstCase(const MaterialInfoList& materials);

    void MainDraw();

    bool GetTextureSlotIDs(std::array<uint32_t, 3>& ids, int32_t materialID);
    bool GetTextureSlotSizes(std::array<uint8_t, 3>& sizes, int32_t materialID);
    bool GetTexturePixelSizes(std::array<uint16_t, 3>& sizes, int32_t materialID);
    bool GetTextureSlotData(std::array<uint32_t, 3>& ids, std::array<uint8_t, 3>& sizes,
                            std::array<uint16_t, 3>& slotsX, std::array<uint16_t, 3>& slotsY, uint8_t gutter,
                            int32_t materialID);
    // The texel of the material's settings record; false when absent.
    bool GetMaterialSettingsSlotXY(std::array<uint16_t, 2>& xy, uint32_t materialID);

    uint32_t GetNumLoadingTextures() const;
    uint32_t GetNumLoadingMaterials() const;
    bool InUse() const;

    void GetUsageMap(TextureAtlasUsageMap& map) const;
    // The texture whose region covers full-resolution atlas pixel (x, y),
    // with its slot, pixel size and the materials using it; false outside
    // the grid or on a free slot.
    bool GetDetailsAtPosition(uint32_t& slotX, uint32_t& slotY, int32_t& textureID, uint32_t& sizePixels,
                              std::vector<TextureAtlasMaterialUse>& materialUses, int32_t x, int32_t y) const;
    const shared_ptr<render::Texture2D>& GetTexture() const { return m_texture; }
    const shared_ptr<render::Texture2D>& GetSettingsTexture() const { return m_settingsTexture; }
    const graphicutils::TextureAtlasQuality& GetAtlasQuality() const { return m_quality; }
    const graphicutils::TextureAtlasUsage* GetAtlasUsageType() const { return m_usage; }
    int32_t GetID() const { return m_id; }
    bool GetUseCompressedTextures() const;
    render::TextureFormatBitSet GetFormats() const { return m_formats; }
    void SetSamplerState(const render::SamplerState* samplerState);
    uint32_t GetUsedSettingsSlotCount() const { return m_usedSettingsSlots; }
    size_t GetTextureCount() const { return m_textureMap.size(); }
    size_t GetMaterialCount() const { return m_materialMap.size(); }

    // Levels (and pixels of the chain) of a side x side texture in the
    // formats, and how many of them the device samples after the dropped
    // top levels.
    uint32_t GetMippedPixelCount(uint32_t& mipCount, uint32_t& sampledMips, render::TextureFormatBitSet formats,
                                 uint32_t side) const;

private:
    using TextureMap = std::unordered_map<int32_t, TextureAtlasTextureMapping>;
    using MaterialMap = std::unordered_map<int32_t, TextureAtlasMaterialMapping>;
    using SlotGroups = std::vector<TextureAtlasSlot2DGroup>;

    void Construct();
    void InitialiseFormatTypeRequests();
    bool CreateAtlasTextures();
    void ClearSubSection(render::Texture2D& texture, TextureAtlasInitialisationMode mode, uint32_t slotX,
                         uint32_t slotY, uint32_t side);
    // x, y, w and h in full-resolution atlas pixels.
    void SetTextureMipData(render::Texture2D& texture, uint32_t x, uint32_t y, uint32_t w, uint32_t h,
                           const uint8_t* data, uint32_t byteCount, uint32_t dataMips);
    bool GetTextureSlots(SlotGroups* slotsOut, const MaterialInfoList& materials);
    void AddTextureReference(bool provisional, int32_t textureID, uint32_t size,
                             const graphicutils::TextureAtlasSlot2D& slot);
    void AddMaterialProvisionally(const MaterialInfo& info);
    void AddMaterial(int32_t materialID, TextureAtlasMaterialMapping& mapping, const TextureAtlasSlot2DGroup& group);
    void Rollback();
    void Empty();
    void RemoveReferenceLocked(int32_t materialID);
    void ProcessRemovalQueue();
    uint32_t GetUploadBudget() const;
    bool UploadTexture(int32_t textureID, TextureAtlasTextureMapping& mapping);
    void LoadTextures();
    void UploadDelayedMaterials();
    void WriteSettings(uint32_t settingsSlot, const TextureAtlasMaterialSettings& settings);
    void WriteDummySettings();
    void DropReadyFutures();
    void UpdateMaterials();
    bool UpdateMaterial(int32_t materialID);
    int32_t TakeSettingsSlot();
    void FreeSettingsSlot(uint32_t slot);
    uint32_t GetGutterSlots() const { return m_slotPacker.GetGutteringSlotCount(); }
    const TextureAtlasTextureMapping* FindTexture(int32_t textureID, uint32_t index) const;
    uint32_t SlotSize(uint32_t pixels) const;

    TextureManager* m_textureManager = nullptr;
    int32_t m_id = ATLAS_ID_VIRTUAL;
    graphicutils::TextureAtlasQuality m_quality;
    graphicutils::TextureAtlasSlotPacker m_slotPacker;
    const graphicutils::TextureAtlasUsage* m_usage;
    bool m_scratchCompressed = false;
    render::TextureFormatBitSet m_formats;
    TextureMap m_textureMap;
    TextureMap m_renderTextureMap;
    MaterialMap m_materialMap;
    MaterialMap m_renderMaterialMap;
    bool m_needsLoading = false;
    shared_ptr<render::Texture2D> m_texture;
    shared_ptr<render::Texture2D> m_settingsTexture;
    std::vector<int32_t> m_materialRemovalQueue;
    std::vector<int32_t> m_textureRemovalQueue;
    std::unordered_map<int32_t, TextureAtlasMaterialSettings> m_delayedSettings;
    std::array<bool, MAX_MATERIALS> m_settingsSlots{};
    uint32_t m_usedSettingsSlots = 0;
    std::recursive_mutex m_ownMutex;
    std::recursive_mutex& m_mutex;
    std::vector<std::future<void>> m_textureUpdateFutures;
};

}  // namespace tvk::graphics
