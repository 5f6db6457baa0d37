/*
 * Hands out counted references to texture atlases kept in a fixed array of slots, each with its
 * own mutex. A request becomes a list of material ids, texture ids and sizes, which goes to an
 * atlas of the same usage that holds or can take it, or else to a new atlas in an empty slot. The
 * reference keeps that atlas and its materials until it is destroyed. MainDraw advances the
 * atlases, drops those no longer held and tracks the loading peak, which with the priority list
 * decides the upload budget. Where a slot's mutex and m_mutex are both held, the slot's is taken
 * first.
 */
#include "graphics/marrow7/materials/textures/texture_atlas_manager.h"

#include <algorithm>

#include "core/assert.h"
#include "graphics/marrow7/materials/material.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "graphics/marrow7/materials/material_modes.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "hal/time/frame_time.h"
#include "logger/logger.h"

namespace tvk::graphics {

using graphicutils::TextureAtlasUsage;

// Adds references for the whole list, which the destructor gives back, so m_materials must stay in
// step with what the atlas has counted. The id is read from the member because the parameter has
// already been moved from, which requires m_atlas to be declared before m_atlasID.
TextureAtlasReference::TextureAtlasReference(shared_ptr<TextureAtlas> atlas, const MaterialInfoList& materials)
    : m_atlas(std::move(atlas)), m_materials(materials), m_atlasID(m_atlas ? m_atlas->GetID() : -1) {
    if (m_atlas) m_atlas->AddReferences(m_materials);
}

// Delegates to the counting constructor, so the copy owns references of its own and both objects
// can be destroyed independently.
TextureAtlasReference::TextureAtlasReference(const TextureAtlasReference& other)
    : TextureAtlasReference(other.m_atlas, other.m_materials) {}

// Takes over the references already counted, so the atlas isn't called. The source is emptied, or
// its destructor would give the same references back a second time.
TextureAtlasReference::TextureAtlasReference(TextureAtlasReference&& other) noexcept
    : m_atlas(std::move(other.m_atlas)),
      m_materials(std::move(other.m_materials)),
      m_atlasID(other.m_atlasID),
      m_texturesLoaded(other.m_texturesLoaded) {
    other.m_atlas.reset();
    other.m_materials.clear();
    other.m_atlasID = -1;
}

TextureAtlasReference& TextureAtlasReference::operator=(TextureAtlasReference&& other) noexcept {
    // The target must be empty: its old atlas would be overwritten without RemoveReferences being
    // called, leaving those materials counted forever.
    TVK_ASSERT(!m_atlas);
    if (this != &other) {
        m_atlas = std::move(other.m_atlas);
        m_materials = std::move(other.m_materials);
        m_atlasID = other.m_atlasID;
        m_texturesLoaded = other.m_texturesLoaded;
        other.m_atlas.reset();
        other.m_materials.clear();
        other.m_atlasID = -1;
    }
    return *this;
}

TextureAtlasReference::~TextureAtlasReference() {
    if (m_atlas) m_atlas->RemoveReferences(m_materials);
}

// Once true, the answer is kept and the atlas is no longer asked until ResetTexturesLoaded clears
// it. A reference without an atlas counts as loaded, so nobody waits for textures that will never
// come. Otherwise the atlas answers from its render thread snapshot, so this belongs on that
// thread too.
bool TextureAtlasReference::CheckTexturesLoaded() {
    if (m_texturesLoaded) return true;
    if (!m_atlas) {
        m_texturesLoaded = true;
        return true;
    }
    m_texturesLoaded = m_atlas->CheckMaterialsLoaded(m_materials);
    return m_texturesLoaded;
}

// Extends this reference to cover the other's materials as well; the other keeps its own
// references. An empty one adopts the other's atlas and full list.
void TextureAtlasReference::Combine(const TextureAtlasReference& other) {
    if (!other.m_atlas) return;
    if (!m_atlas) {
        m_atlas = other.m_atlas;
        m_atlasID = other.m_atlasID;
        m_materials = other.m_materials;
        m_atlas->AddReferences(m_materials);
        return;
    }
    // One reference can only speak for one atlas, so a mismatch is logged and leaves this object
    // as it was.
    if (other.m_atlasID != m_atlasID) {
        LOG_ERROR("TextureAtlasReference: Attempted to combine incompatible atlas references! %d %d", other.m_atlasID,
                  m_atlasID);
        return;
    }
    for (const MaterialInfo& info : other.m_materials) {
        const bool present = std::any_of(m_materials.begin(), m_materials.end(), [&](const MaterialInfo& mine) {
            return mine.m_materialID == info.m_materialID;
        });
        // A material already listed has been counted for this object. With {1, 2} here and {2, 3}
        // in the other, only 3 is added and counted.
        if (present) continue;
        m_materials.push_back(info);
        m_atlas->AddReference(info);
    }
}

// Appends without clearing, so a caller can gather several lists; the -1 of a dummy entry is
// passed on too.
void TextureAtlasReference::GetIDsFromMaterialInfo(std::vector<int32_t>& ids, const MaterialInfoList& materials) {
    for (const MaterialInfo& info : materials) ids.push_back(info.m_materialID);
}

TextureAtlasManager::TextureAtlasManager() = default;
TextureAtlasManager::~TextureAtlasManager() = default;

void TextureAtlasManager::Initialise(MaterialManager* materialManager, TextureManager* textureManager) {
    TVK_ASSERT_MSG(materialManager && textureManager, "materialManager && textureManager");
    m_materialManager = materialManager;
    m_textureManager = textureManager;
}

// The settings are initialised on the first call rather than at construction, so access should go
// through here and not straight to m_settings.
const graphicutils::TextureAtlasSettings& TextureAtlasManager::GetSettings() {
    if (!m_settingsInitialised) {
        m_settings.Initialise();
        m_settingsInitialised = true;
    }
    return m_settings;
}

// Uses the larger of the compressed and uncompressed gutters, so the result holds for either kind
// of atlas. The gutters are in slots and the result in pixels: a larger gutter of 1 slot with
// 32-pixel slots gives 64.
uint32_t TextureAtlasManager::GetMaximumGutterSize() {
    const graphicutils::TextureAtlasQuality& quality = GetSettings().GetSelectedQuality();
    return uint32_t(std::max(quality.m_gutteringUncompressed, quality.m_gutteringCompressed) * quality.m_slotPixels *
                    2);
}

// Calls fn for each filled slot with that slot's mutex held, until fn returns false. The pointer
// is passed by reference so that fn can empty the slot, as MainDraw does. The mutex is recursive,
// which lets fn call atlas methods that lock it again.
void TextureAtlasManager::IterateAtlases(const std::function<bool(shared_ptr<TextureAtlas>&)>& fn) {
    // A slot is filled under its mutex by whichever thread first needs it,
    // so even the look at whether it is filled waits for the mutex.
    for (GuardedTextureAtlas& slot : m_atlases) {
        std::lock_guard<std::recursive_mutex> lock(slot.m_mutex);
        if (!slot.m_atlas) continue;
        if (!fn(slot.m_atlas)) return;
    }
}

void TextureAtlasManager::CreateRenderingResources() {
    IterateAtlases([](shared_ptr<TextureAtlas>& atlas) {
        atlas->CreateRenderingResources();
        return true;
    });
}

void TextureAtlasManager::DestroyRenderingResources() {
    // Each atlas first waits for its uploads under way, which take its lock
    // (the slot's) to finish: so it must not be asked under the slot's lock.
    std::vector<shared_ptr<TextureAtlas>> atlases;
    IterateAtlases([&atlases](shared_ptr<TextureAtlas>& atlas) {
        atlases.push_back(atlas);
        return true;
    });
    for (shared_ptr<TextureAtlas>& atlas : atlases) atlas->DestroyRenderingResources();
    // Every client's reference, not only those of this manager's atlases: a
    // cached "loaded" must not survive the textures it stood for.
    TextureAtlasReferencePool::ForEachLive([](TextureAtlasReference& reference) { reference.ResetTexturesLoaded(); });
}

void TextureAtlasManager::Destroy() {
    DestroyRenderingResources();
    for (GuardedTextureAtlas& slot : m_atlases) {
        std::lock_guard<std::recursive_mutex> lock(slot.m_mutex);
        if (!slot.m_atlas) continue;
        // Clients must have dropped their references by now. An atlas locks the mutex of its slot,
        // which belongs to this manager, so one that outlived the manager would use a destroyed
        // mutex.
        TVK_ASSERT_MSG(slot.m_atlas.unique(), "atlas.unique()");
        slot.m_atlas.reset();
    }
}

void TextureAtlasManager::MainLogic() {
    if (m_rebuild) RebuildAtlases(true);
}

// Without `now` the work is left to the next MainLogic, and several requests before then lead to
// one rebuild. The atlases themselves stay, with their clients' references; only their rendering
// resources are destroyed and created again.
void TextureAtlasManager::RebuildAtlases(bool now) {
    if (!now) {
        m_rebuild = true;
        return;
    }
    DestroyRenderingResources();
    CreateRenderingResources();
    m_rebuild = false;
}

void TextureAtlasManager::MainDraw() { MainDraw(FrameTime::GetSecondsSinceProgramStart()); }

void TextureAtlasManager::MainDraw(float nowSeconds) {
    m_loadingCount = 0;
    // Runs before the atlases draw, so it sees the loaded state of the previous MainDraw, and ids
    // that have finished loading no longer raise this frame's upload budget.
    RemoveLoadedHighPriorityMaterials(nowSeconds);
    std::vector<shared_ptr<TextureAtlas>> unused;
    IterateAtlases([&](shared_ptr<TextureAtlas>& atlas) {
        atlas->MainDraw();
        m_loadingCount += atlas->GetNumLoadingTextures() + atlas->GetNumLoadingMaterials();
        // A sole owner means no reference holds the atlas, and a request in progress also keeps a
        // copy that prevents the drop. The atlas is moved out here and released after the loop,
        // because its destruction may have to wait for uploads that need the slot's mutex, which
        // is held at this point.
        if (atlas.unique() && !atlas->InUse()) unused.push_back(std::move(atlas));
        return true;
    });
    unused.clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    // Raises the peak when the count exceeds it and clears it when nothing is loading, since 0 -
    // 1u wraps to the largest value. Counts of 5, 3 and 0 give peaks of 5, 5 and 0, so the heavy
    // budget lasts until a burst has fully drained.
    if (m_loadingCount - 1u >= m_loadingPeak) m_loadingPeak = m_loadingCount;
}

// Usages are compared by address, so callers must pass the same usage object for atlases to be
// shared. With containsOnly the atlas is only queried; without it, a list that isn't there yet may
// be added.
bool TextureAtlasManager::Accepts(TextureAtlas& atlas, const TextureAtlasUsage* usage,
                                  const MaterialInfoList& materials, bool containsOnly) {
    if (atlas.GetAtlasUsageType() != usage) return false;
    if (atlas.CheckContainsMaterials(materials)) return true;
    return !containsOnly && atlas.AddMaterials(materials);
}

TextureAtlasReference TextureAtlasManager::GetAtlasReference(const TextureAtlasUsage* usage,
                                                             const MaterialInfoList& materials) {
    if (materials.empty()) return TextureAtlasReference();
    shared_ptr<TextureAtlas> found;
    // All atlases are first asked whether they already hold the list, and only then whether they
    // can take it. In a single pass an early atlas with room would store a second copy of
    // materials that a later one already has.
    for (bool containsOnly : {true, false}) {
        IterateAtlases([&](shared_ptr<TextureAtlas>& atlas) {
            if (Accepts(*atlas, usage, materials, containsOnly)) found = atlas;
            return !found;
        });
        if (found) return TextureAtlasReference(found, materials);
    }
    // Notes which slots are taken, locking one at a time, so that the loop below goes only to
    // those that were empty.
    std::array<bool, MAX_ATLASES> filled{};
    for (int32_t i = 0; i < MAX_ATLASES; ++i) {
        std::lock_guard<std::recursive_mutex> lock(m_atlases[i].m_mutex);
        filled[i] = bool(m_atlases[i].m_atlas);
    }
    for (int32_t i = 0; i < MAX_ATLASES && !found; ++i) {
        if (filled[i]) continue;
        GuardedTextureAtlas& slot = m_atlases[i];
        std::lock_guard<std::recursive_mutex> lock(slot.m_mutex);
        // Another thread may have filled the slot since it was noted as empty. Its atlas is then
        // offered the list instead of being replaced.
        if (slot.m_atlas) {
            if (Accepts(*slot.m_atlas, usage, materials, false)) found = slot.m_atlas;
            continue;
        }
        slot.m_atlas = tvk::make_shared<TextureAtlas>(*m_textureManager, i, slot.m_mutex, usage);
        LOG_DEBUG("Constructed new texture atlas. ID: %u", uint32_t(i));
        if (slot.m_atlas->AddMaterials(materials)) found = slot.m_atlas;
    }
    if (found) return TextureAtlasReference(found, materials);
    LOG_WARN("TextureAtlasManager: Couldn't fit requested material list in an empty atlas, textures most likely too "
             "large");
    return TextureAtlasReference();
}

// An empty list gives a null pointer, so callers must test the pointer before using the reference.
shared_ptr<TextureAtlasReference> TextureAtlasManager::CreateSharedTextureAtlasRef(const TextureAtlasUsage* usage,
                                                                                   const MaterialInfoList& materials) {
    if (materials.empty()) return shared_ptr<TextureAtlasReference>();
    return TextureAtlasReferencePool::MakeShared(GetAtlasReference(usage, materials));
}

shared_ptr<TextureAtlasReference> TextureAtlasManager::GetSharedAtlasRefFromMaterials(
    const TextureAtlasUsage* usage, const std::vector<const Material*>& materials) {
    MaterialInfoList list;
    list.reserve(32);
    for (const Material* material : materials) {
        TVK_ASSERT_MSG(material, "mat");
        // A null material is skipped where asserts are compiled out. If nothing is left, the list
        // is empty and the result is null.
        if (material) PopulateMaterialInfoFromMaterial(list, *material);
    }
    SortMaterialInfoList(list);
    return CreateSharedTextureAtlasRef(usage, list);
}

shared_ptr<TextureAtlasReference> TextureAtlasManager::GetSharedAtlasRefFromMaterialIDs(
    const TextureAtlasUsage* usage, const std::vector<int32_t>& ids) {
    MaterialInfoList list;
    list.reserve(32);
    for (int32_t id : ids) PopulateMaterialInfoFromMaterialID(list, id);
    SortMaterialInfoList(list);
    return CreateSharedTextureAtlasRef(usage, list);
}

// A single default entry, id -1 with no textures, keeps the list from being empty, so the request
// takes the normal path and gets a real atlas.
shared_ptr<TextureAtlasReference> TextureAtlasManager::GetDummySharedMaterialReference(
    const TextureAtlasUsage* usage) {
    return CreateSharedTextureAtlasRef(usage, MaterialInfoList{MaterialInfo()});
}

void TextureAtlasManager::PopulateMaterialInfoFromMaterialID(MaterialInfoList& list, int32_t id) const {
    // Both an id of -1 and a manager not yet initialised give a dummy entry, so the list still
    // gains one entry per id.
    if (id == -1 || m_materialManager == nullptr) {
        list.push_back(MaterialInfo());
        return;
    }
    PopulateMaterialInfoFromMaterial(list, m_materialManager->GetMaterial(id));
}

// Adds one entry even when no texture is wanted, because the material still needs its settings
// record; ids left at -1 stand for the dummies.
void TextureAtlasManager::PopulateMaterialInfoFromMaterial(MaterialInfoList& list, const Material& material) {
    TVK_ASSERT_MSG(material.IsValid(), "material.IsValid()");
    const bool modeWants = m_targetTextureMode != TextureMode::TEXTURE_MODE_MINIMAL || material.HasForcedTextures();
    // Alpha that isn't opaque comes from a texture, so such a material keeps its albedo even in
    // minimal mode.
    const bool wanted = modeWants || material.GetAlphaMode() != &AlphaMode::ALPHA_OPAQUE;
    MaterialInfo info;
    info.m_materialID = material.GetID();
    if (material.IsMW7()) {
        if (wanted) {
            info.m_textureIDs = {material.GetDiffuseAlphaMapID(), material.GetNormalEmissiveMapID(),
                                 material.GetMetalnessRoughnessMapID()};
            info.m_textureSizes = {uint32_t(material.GetDiffuseAlphaMapSize()),
                                   uint32_t(material.GetNormalEmissiveMapSize()),
                                   uint32_t(material.GetMetalnessRoughnessMapSize())};
        }
    } else {
        // These materials have one size for both maps and no third texture. The normal/HDR map
        // follows modeWants alone, so in minimal mode a transparent material without forced
        // textures lists just its diffuse map.
        const uint32_t size = uint32_t(material.GetSize());
        if (wanted && material.HasDiffuseMap()) {
            info.m_textureIDs[0] = material.GetDiffuseMapID();
            info.m_textureSizes[0] = size;
        }
        if (modeWants && (material.HasNormalMap() || material.HasHDRMap())) {
            info.m_textureIDs[1] = material.GetHDRNormalMapID();
            info.m_textureSizes[1] = size;
        }
    }
    list.push_back(info);
}

// Puts the materials with the largest total texture area first, since big squares are hardest to
// place once small ones have broken up the space. Sizes 1024, 1024 and 512 add up to 2359296.
// Equal areas may come out in any order.
void TextureAtlasManager::SortMaterialInfoList(MaterialInfoList& list) {
    auto area = [](const MaterialInfo& info) {
        uint64_t sum = 0;
        // Widened before multiplying, as the square of 65536 no longer fits 32 bits.
        for (uint32_t size : info.m_textureSizes) sum += uint64_t(size) * size;
        return sum;
    };
    std::sort(list.begin(), list.end(),
              [&](const MaterialInfo& a, const MaterialInfo& b) { return area(a) > area(b); });
}

// Each thread has its own scratch atlas per usage, made on first need, so fit checks on different
// threads don't disturb each other. The reference must not be handed to another thread or kept
// past the end of this one.
TextureAtlas& TextureAtlasManager::GetVirtualAtlas(const graphicutils::TextureAtlasQuality& quality,
                                                   const TextureAtlasUsage* usage, bool useCompressedTextures) {
    thread_local std::array<std::unique_ptr<TextureAtlas>, TextureAtlasUsage::ENUM_SIZE> m_virtualAtlases;
    std::unique_ptr<TextureAtlas>& atlas = m_virtualAtlases[size_t(usage->GetID())];
    if (!atlas) atlas = std::make_unique<TextureAtlas>(quality, usage, useCompressedTextures);
    return *atlas;
}

void TextureAtlasManager::RegisterHighPriorityMaterials(const std::vector<int32_t>& ids) {
    RegisterHighPriorityMaterials(ids, FrameTime::GetSecondsSinceProgramStart());
}

// Ids add to those still waiting, and the new time applies to the whole list, so a later call also
// extends the wait of earlier ids. Negative ids are dummies and are dropped.
void TextureAtlasManager::RegisterHighPriorityMaterials(const std::vector<int32_t>& ids, float nowSeconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int32_t id : ids) {
        if (id >= 0) m_highPriorityIDs.push_back(id);
    }
    m_registrationTime = nowSeconds;
}

// Gives up on the whole list once the time limit has passed, so an id that never loads can't hold
// the upload budget at the heavy level for good. The lock is released before the atlases are
// visited, to keep the order of slot mutex first.
void TextureAtlasManager::RemoveLoadedHighPriorityMaterials(float nowSeconds) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_highPriorityIDs.empty() && nowSeconds - m_registrationTime > HIGH_PRIORITY_SECONDS) {
            LOG_ERROR("High priority material(s) registered but not loaded - removing");
            m_highPriorityIDs.clear();
        }
        if (m_highPriorityIDs.empty()) return;
    }
    IterateAtlases([&](shared_ptr<TextureAtlas>& atlas) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Being loaded in one atlas is enough to drop an id, and duplicates of it go in the same
        // sweep.
        m_highPriorityIDs.erase(std::remove_if(m_highPriorityIDs.begin(), m_highPriorityIDs.end(),
                                               [&](int32_t id) { return atlas->CheckMaterialLoaded(id); }),
                                m_highPriorityIDs.end());
        return true;
    });
}

// Either a peak above the threshold or one waiting priority id selects the heavy budget; a peak
// equal to the threshold doesn't.
uint32_t TextureAtlasManager::GetMaxSimultaneousTextureUploadsPerAtlas() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_loadingPeak > m_heavyThreshold || !m_highPriorityIDs.empty() ? HEAVY_UPLOADS : DEFAULT_UPLOADS;
}

uint32_t TextureAtlasManager::GetLoadingPeak() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_loadingPeak;
}

void TextureAtlasManager::SetNumLoadingTexturesHeavyThreshold(uint32_t threshold) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_heavyThreshold = threshold;
}

uint32_t TextureAtlasManager::GetNumLoadingTexturesHeavyThreshold() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_heavyThreshold;
}

size_t TextureAtlasManager::GetHighPriorityCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_highPriorityIDs.size();
}

}  // namespace tvk::graphics
