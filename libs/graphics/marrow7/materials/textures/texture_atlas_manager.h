#pragma once
// Which atlas a list of materials goes into: up to 32 atlases, created when
// no existing one takes a list and destroyed once nothing references them.
// Clients hold a TextureAtlasReference, which keeps its atlas alive and the
// reference counts of its materials in it. The manager also sets the
// per-atlas upload budget and tracks high-priority materials.
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "graphics/graphicutils/texture_atlas_slot_packer.h"
#include "graphics/marrow7/materials/textures/texture_atlas.h"
#include "tvl/memory/make_shared_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {

class Material;
class MaterialManager;
class TextureManager;

enum class TextureMode : int32_t { TEXTURE_MODE_MINIMAL = 0, TEXTURE_MODE_COMPRESSED = 1,
                                   TEXTURE_MODE_UNCOMPRESSED = 2 };

class TextureAtlasReference {
public:
    TextureAtlasReference() = default;
    TextureAtlasReference(shared_ptr<TextureAtlas> atlas, const MaterialInfoList& materials);
    TextureAtlasReference(const TextureAtlasReference& other);
    TextureAtlasReference(TextureAtlasReference&& other) noexcept;
    TextureAtlasReference& operator=(TextureAtlasReference&& other) noexcept;
    TextureAtlasReference& operator=(const TextureAtlasReference&) = delete;
    ~TextureAtlasReference();

    // Render thread.
    bool CheckTexturesLoaded();
    void ResetTexturesLoaded() { m_texturesLoaded = false; }
    void Combine(const TextureAtlasReference& other);
    static void GetIDsFromMaterialInfo(std::vector<int32_t>& ids, const MaterialInfoList& materials);
    const shared_ptr<TextureAtlas>& GetTextureAtlas() const { return m_atlas; }
    const MaterialInfoList& GetMaterials() const { return m_materials; }
    int32_t GetAtlasID() const { return m_atlasID; }

private:
    shared_ptr<TextureAtlas> m_atlas;
    MaterialInfoList m_materials;
    int32_t m_atlasID = -1;
    bool m_texturesLoaded = false;
};

// Shared references come from one pool for the whole program, in blocks of
// 8192; it keeps its live references, so that a lost device can drop every
// client's cached readiness at once.
using TextureAtlasReferencePool = MakeSharedPool<TextureAtlasReference, 8192, true>;

class TextureAtlasManager {
public:
    static constexpr int32_t MAX_ATLASES = 32;
    static constexpr uint32_t DEFAULT_UPLOADS = 4;
    static constexpr uint32_t HEAVY_UPLOADS = 128;
    static constexpr float HIGH_PRIORITY_SECONDS = 10.0f;

    TextureAtlasManager();
    ~TextureAtlasManager();
    TextureAtlasManager(const TextureAtlasManager&) = delete;
    TextureAtlasManager& operator=(const TextureAtlasManager&) = delete;

    void Initialise(MaterialManager* materialManager, TextureManager* textureManager);
    const graphicutils::TextureAtlasSettings& GetSettings();
    uint32_t GetMaximumGutterSize();
    void CreateRenderingResources();
    void DestroyRenderingResources();
    void Destroy();
    // Visits the filled slots in id order under their mutex until `fn` says stop.
    void IterateAtlases(const std::function<bool(shared_ptr<TextureAtlas>&)>& fn);
    void MainLogic();
    void RebuildAtlases(bool now);
    // With the frame's time; the overloads with `nowSeconds` take the
    // seconds since program start from the caller.
    void MainDraw();
    void MainDraw(float nowSeconds);

    TextureAtlasReference GetAtlasReference(const graphicutils::TextureAtlasUsage* usage,
                                            const MaterialInfoList& materials);
    shared_ptr<TextureAtlasReference> CreateSharedTextureAtlasRef(const graphicutils::TextureAtlasUsage* usage,
                                                                  const MaterialInfoList& materials);
    shared_ptr<TextureAtlasReference> GetSharedAtlasRefFromMaterials(const graphicutils::TextureAtlasUsage* usage,
                                                                     const std::vector<const Material*>& materials);
    shared_ptr<TextureAtlasReference> GetSharedAtlasRefFromMaterialIDs(const graphicutils::TextureAtlasUsage* usage,
                                                                       const std::vector<int32_t>& ids);
    shared_ptr<TextureAtlasReference> GetDummySharedMaterialReference(const graphicutils::TextureAtlasUsage* usage);
    void PopulateMaterialInfoFromMaterialID(MaterialInfoList& list, int32_t id) const;
    static void PopulateMaterialInfoFromMaterial(MaterialInfoList& list, const Material& material);
    static void SortMaterialInfoList(MaterialInfoList& list);
    // This thread's scratch atlas for the usage, made by the first call.
    static TextureAtlas& GetVirtualAtlas(const graphicutils::TextureAtlasQuality& quality,
                                         const graphicutils::TextureAtlasUsage* usage, bool useCompressedTextures);

    // Negative ids are ignored. Until they are loaded, or for 10 seconds,
    // every atlas gets the heavy upload budget.
    void RegisterHighPriorityMaterials(const std::vector<int32_t>& ids);
    void RegisterHighPriorityMaterials(const std::vector<int32_t>& ids, float nowSeconds);
    void RemoveLoadedHighPriorityMaterials(float nowSeconds);
    uint32_t GetMaxSimultaneousTextureUploadsPerAtlas() const;
    uint32_t GetNumLoadingTextures() const { return m_loadingCount; }
    // The most textures loading at once so far.
    uint32_t GetPeakLoadingTextures() const { return m_loadingPeak; }
    uint32_t GetLoadingPeak() const;
    void SetNumLoadingTexturesHeavyThreshold(uint32_t threshold);
    uint32_t GetNumLoadingTexturesHeavyThreshold() const;
    size_t GetHighPriorityCount() const;

    static void SetTargetTextureMode(TextureMode mode) { m_targetTextureMode = mode; }
    static TextureMode GetTargetTextureMode() { return m_targetTextureMode; }

private:
    struct GuardedTextureAtlas {
        shared_ptr<TextureAtlas> m_atlas;
        std::recursive_mutex m_mutex;
    };
    // The atlas of the slot if it matches the usage and takes the list.
    static bool Accepts(TextureAtlas& atlas, const graphicutils::TextureAtlasUsage* usage,
                        const MaterialInfoList& materials, bool containsOnly);

    static inline TextureMode m_targetTextureMode = TextureMode::TEXTURE_MODE_COMPRESSED;

    MaterialManager* m_materialManager = nullptr;
    TextureManager* m_textureManager = nullptr;
    graphicutils::TextureAtlasSettings m_settings;
    std::array<GuardedTextureAtlas, MAX_ATLASES> m_atlases;
    uint32_t m_loadingCount = 0;
    uint32_t m_loadingPeak = 0;
    uint32_t m_heavyThreshold = 256;
    std::vector<int32_t> m_highPriorityIDs;
    float m_registrationTime = 0.0f;
    mutable std::mutex m_mutex;
    bool m_rebuild = false;
    bool m_settingsInitialised = false;
};

}  // namespace tvk::graphics
