/*
 * Turns a sprite hash into a shared reference and finds that sprite a rectangle in an atlas.
 * Lookups search the atlases first and then the request queue, and a miss creates an unready
 * reference and tries to load it at once. Loaded, run-time and object sprites all get their place
 * from one routine, which tries existing atlases before creating one. A reference that is still
 * unready waits in the queue, which the draw step walks again, while the logic step drops emptied
 * atlases. Destroying the manager's resources puts reloadable references back in that queue, so a
 * later initialise and draw can restore them.
 */
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>

#include "bytepacking/packet_view.h"
#include "cask/store/cask_resource_provider.h"
#include "core/assert.h"
#include "hal/render/device/render_device.h"
#include "image/raw_decoder.h"
#include "image/rgba_image.h"
#include "logger/logger.h"

namespace tvk::graphics {

// DONT_CARE leaves the choice to the mode passed by the caller; SYNC or ASYNC here replaces it.
SpriteLoadMode SpriteAtlasManager::m_spriteLoadModeOverride = SpriteLoadMode::DONT_CARE;
// Read when an atlas is created, so a change leaves existing atlases at their size.
bool SpriteAtlasManager::m_forceSpriteAtlasTo2K = false;
// Lets GetAtlasByID return a reference on a miss, and stands for "no particular atlas" when passed
// as the target.
const shared_ptr<SpriteAtlas> SpriteAtlasManager::NullSpriteAtlas;

namespace {

bool IsObjectSprite(int64_t hash) { return hash >= 0 && ((hash >> HASH_OBJSPRITE) & 1) != 0; }

}  // namespace

// The order of the tests matters. A negative hash is DEFAULT before its bits are read, because
// sign extension from 32 bits also sets bit 45 and would otherwise select OTHER. The object bit is
// then tested ahead of bit 45, so it wins when both are set.
SpriteAtlasUsageType SpriteAtlasManager::GetUsageTypeFromHash(int64_t spriteHash) {
    if (spriteHash < 0) return SpriteAtlasUsageType::DEFAULT;
    if ((spriteHash >> HASH_OBJSPRITE) & 1) {
        TVK_ASSERT(((spriteHash >> graphics::HASH_OBJSPRITE_IS_HIGHRES) & 0x1) == 0);
        return SpriteAtlasUsageType::OBJECT_SPRITE;
    }
    if ((spriteHash >> HASH_USAGE_OTHER) & 1) return SpriteAtlasUsageType::OTHER;
    return SpriteAtlasUsageType::DEFAULT;
}

// Both caps only lower the request. With a request of 4096, a profile below MEDIUM and a device
// limit of 8192, the result is 2048; a request of 1536 passes the first cap unchanged. A limit of
// zero or less is ignored.
uint32_t SpriteAtlasManager::GetSpriteAtlasSize(uint32_t requested) {
    const render::RenderDevice& device = render::RenderDevice::Instance();
    uint32_t size = requested;
    if (m_forceSpriteAtlasTo2K || device.GetGpuMemoryProfile().m_Profile < render::GpuMemoryProfile::MEDIUM) {
        size = std::min(size, 2048u);
    }
    const int32_t limit = device.GetDeviceCaps().m_MaxTextureSize;
    if (limit > 0) size = std::min(size, uint32_t(limit));
    return size;
}

// Keeps plain pointers and takes no ownership, so the three objects must outlive their use here,
// until Destroy clears the pointers. Requests already queued can load once the provider is set.
void SpriteAtlasManager::Initialise(TextureManager* textureManager, CaskResourceProvider* resourceProvider,
                                    const CaskArchiveSettings* spriteArchive) {
    m_textureManager = textureManager;
    m_resourceProvider = resourceProvider;
    m_spriteArchive = spriteArchive;
    m_rebuildTimer.ResetToMillisecond(REBUILD_MS);
}

// With a null atlas, the search covers atlases whose usage type matches the hash; with a given
// atlas it covers that one alone, whatever its type. Queued requests must match both hash and
// target atlas, so one hash may be pending separately for two targets.
SpriteAtlasManager::Reference SpriteAtlasManager::FindSpriteReference(int64_t spriteHash,
                                                                     const shared_ptr<SpriteAtlas>& atlas) const {
    TVK_ASSERT_MSG(spriteHash != -1, "%s: Unable to find sprite reference, invalid sprite hash -1",
                   "SpriteAtlasManager::FindSpriteReference");
    const SpriteAtlasUsageType usage = GetUsageTypeFromHash(spriteHash);
    Reference found;
    for (const shared_ptr<SpriteAtlas>& candidate : m_atlases) {
        if (atlas ? candidate != atlas : candidate->GetUsageType() != usage) continue;
        if (candidate->CheckHasSprite(found, spriteHash) && found) return found;
    }
    for (const LoadingRequest& request : m_loadingRequests) {
        if (request.m_reference->GetSpriteHash() == spriteHash && request.m_reference->GetSpriteAtlas() == atlas) {
            return request.m_reference;
        }
    }
    return SpriteAtlasReference::NullSpriteAtlasReference;
}

SpriteAtlasManager::Reference SpriteAtlasManager::GetSpriteReference(int64_t spriteHash,
                                                                    const shared_ptr<SpriteAtlas>& atlas,
                                                                    SpriteLoadMode mode) {
    TVK_ASSERT_MSG(spriteHash != -1, "%s: cannot get sprite reference, invalid sprite hash -1",
                   "SpriteAtlasManager::GetSpriteReference");
    if (spriteHash == -1) return SpriteAtlasReference::NullSpriteAtlasReference;
    if (Reference existing = FindSpriteReference(spriteHash, atlas)) return existing;
    // Object sprites are not read from the archive; their references come from
    // AddObjSpriteReference, so a miss ends here without a queue entry.
    if (IsObjectSprite(spriteHash)) return SpriteAtlasReference::NullSpriteAtlasReference;
    Reference reference = make_shared<SpriteAtlasReference>(spriteHash, atlas, -1);
    // A new reference starts with one count for each id that registered its hash.
    // UnregisterSpriteIDAlwaysLoaded takes one off per id, so the two must stay in step.
    for (const auto& [id, hashes] : m_alwaysLoaded) {
        for (int64_t hash : hashes) {
            if (hash == spriteHash) reference->IncrementAlwaysLoaded();
        }
    }
    const SpriteLoadMode effective = m_spriteLoadModeOverride != SpriteLoadMode::DONT_CARE ? m_spriteLoadModeOverride
                                                                                          : mode;
    // DONT_CARE counts as synchronous here; only ASYNC gives an asynchronous read.
    const bool synchronous = effective != SpriteLoadMode::ASYNC;
    AttemptSpriteLoad(reference, atlas, synchronous);
    if (!reference->IsReady()) m_loadingRequests.push_back({reference, synchronous});
    return reference;
}

// Success shows only in the reference becoming ready. Each early return leaves it unready, so the
// callers test IsReady to decide whether the request stays queued.
void SpriteAtlasManager::AttemptSpriteLoad(const Reference& spriteReference, const shared_ptr<SpriteAtlas>& atlas,
                                           bool synchronous) {
    render::RenderDevice* device = render::RenderDevice::InstancePtr();
    if (device == nullptr || !device->IsRenderContextInit() || m_resourceProvider == nullptr) return;
    TVK_ASSERT_MSG(spriteReference, "%s: unable to load sprite, sprite reference is null",
                   "SpriteAtlasManager::AttemptSpriteLoad");
    TVK_ASSERT_MSG(spriteReference->GetSpriteHash() != -1, "%s: unable to load sprite, sprite hash is invalid",
                   "SpriteAtlasManager::AttemptSpriteLoad");
    const int64_t hash = spriteReference->GetSpriteHash();
    shared_ptr<Packet> file;
    if (m_resourceProvider->GetFile(file, *m_spriteArchive, GetSpriteIDFromHash(hash), 0, &Priority::HIGHEST, true,
                                    true, synchronous) != &DataStatus::READY ||
        !file) {
        return;
    }
    RGBAImage image;
    PacketView view(file);
    if (!RAWDecoder::LoadSingle(image, view) || !image.IsValid()) {
        LOG_ERROR("SpriteAtlasManager: sprite %u does not decode", GetSpriteIDFromHash(hash));
        return;
    }
    // The size is taken before padding and effects, since the mapping records the plain sprite
    // size while the rectangle is sized from the decorated image.
    const int32_t width = image.GetWidth();
    const int32_t height = image.GetHeight();
    image = image.PadImage(1, false);
    // Bits 19 and 20 hold the outline choice. 1 adds one outline, 2 adds that outline and then a
    // second one in 0xFFFFFFFF, and 0 or 3 adds none. For example, 0x100000 in the hash gives
    // (0x100000 >> 19) & 3 = 2.
    const int64_t outline = (hash >> HASH_OUTLINE) & 3;
    if (outline == 1 || outline == 2) image = image.AddOutline(0x000000FFu);
    if (outline == 2) image = image.AddOutline(0xFFFFFFFFu);
    // Moves hash bits 21 to 44 into the upper 24 bits and leaves the low byte zero: a field of
    // 0x123456 becomes 0x12345600. The 32-bit cast drops bit 45 and above, so the OTHER usage flag
    // does not leak into the shadow value. Zero means no shadow.
    const uint32_t shadow = uint32_t(uint64_t(hash >> HASH_SHADOW) << 8);
    if (shadow != 0) image = image.AddShadow(shadow);
    AddSpriteData(spriteReference, image, 1, width, height, atlas);
}

// On success, index, rect and rectID describe the place taken in the returned atlas. An atlas that
// already holds the hash refuses it just as a full one does, and the search moves on, so look a
// sprite up before mapping it again.
shared_ptr<SpriteAtlas> SpriteAtlasManager::MapTextureToAtlas(int32_t& index, int64_t hash, math::Rect<int>& rect,
                                                              uint64_t& rectID, int32_t width, int32_t height,
                                                              const shared_ptr<SpriteAtlas>& atlas) {
    const SpriteAtlasUsageType usage = GetUsageTypeFromHash(hash);
    const bool objects = usage == SpriteAtlasUsageType::OBJECT_SPRITE;
    const uint32_t requested = objects ? 1536 : 4096;
    // Object sprites get a delay of ten minutes, other sprites fifteen seconds.
    const int32_t delay = objects ? 600000 : 15000;
    for (const shared_ptr<SpriteAtlas>& candidate : m_atlases) {
        if (atlas ? candidate != atlas : candidate->GetUsageType() != usage) continue;
        if (candidate->GetSpritePackMapping(index, rectID, hash, rect, width, height)) return candidate;
    }
    // A caller that names an atlas gets that atlas or null; no other atlas is tried or created for
    // it.
    if (atlas) {
        TVK_ASSERT_MSG(!atlas, "SpriteAtlasManager::MapTextureToAtlas - failed to find target atlas");
        return shared_ptr<SpriteAtlas>();
    }
    const uint32_t size = GetSpriteAtlasSize(requested);
    // Larger than any atlas: logged and left unready rather than a new atlas per try.
    if (width <= 0 || height <= 0 || uint32_t(width) > size || uint32_t(height) > size) {
        LOG_ERROR("%s: Couldn't fit requested sprite (%ix%i) in a completely new atlas",
                  "SpriteAtlasManager::MapTextureToAtlas", width, height);
        return shared_ptr<SpriteAtlas>();
    }
    shared_ptr<SpriteAtlas> created = make_shared<SpriteAtlas>(m_textureManager, uint32_t(m_nextAtlasID++), size, usage, delay);
    m_atlases.push_back(created);
    const bool foundMapping = created->GetSpritePackMapping(index, rectID, hash, rect, width, height);
    TVK_ASSERT_MSG(foundMapping, "%s: Couldn't fit requested sprite (%ix%i) in a completely new atlas",
                   "SpriteAtlasManager::MapTextureToAtlas", width, height);
    return foundMapping ? created : shared_ptr<SpriteAtlas>();
}

// The image size includes padding and effects and decides the rectangle; width and height are the
// plain sprite size. Returns false, with the reference untouched, when no atlas takes the image.
bool SpriteAtlasManager::AddSpriteData(const Reference& spriteReference, const RGBAImage& image, int32_t padding,
                                       int32_t width, int32_t height, const shared_ptr<SpriteAtlas>& atlas) {
    TVK_ASSERT(spriteReference);
    int32_t index = -1;
    math::Rect<int> rect;
    uint64_t rectID = 0;
    shared_ptr<SpriteAtlas> target = MapTextureToAtlas(index, spriteReference->GetSpriteHash(), rect, rectID,
                                                       image.GetWidth(), image.GetHeight(), atlas);
    if (!target) return false;
    target->AddSpriteData(rectID, rect, index, image, padding, width, height);
    // Set the atlas and index before AddSpriteReference, which is given nothing but the reference
    // and so has to learn the slot from it.
    spriteReference->SetAtlas(target, index);
    target->AddSpriteReference(spriteReference);
    return true;
}

// Returns null for missing pixels, no texture manager or a failed image creation. If no atlas has
// room, the reference comes back unready and is not queued, so callers should check IsReady.
SpriteAtlasManager::Reference SpriteAtlasManager::AddRuntimeSprite(const uint8_t* pixelData, int32_t width,
                                                                  int32_t height, int32_t padding,
                                                                  const int32_t margins[4],
                                                                  const shared_ptr<SpriteAtlas>& atlas) {
    TVK_ASSERT_MSG(pixelData != nullptr, "%s: Unable to add sprite, pixel data is invalid",
                   "SpriteAtlasManager::AddRuntimeSprite");
    if (m_textureManager == nullptr || pixelData == nullptr) return Reference();
    RGBAImage image;
    if (!image.Create(width, height, pixelData)) return Reference();
    image.SetMargins(margins[0], margins[1], margins[2], margins[3]);
    if (padding > 0) image = image.PadImage(padding, false);
    const uint32_t n = m_nextRuntimeSprite++;
    // Counts down from the top of the 32-bit range with bits 17 to 22 cleared: n = 1 gives
    // 0xFF81FFFE. Clearing bit 17 keeps it from being an object sprite, and widening from unsigned
    // keeps it positive with bit 45 clear, so its usage type is DEFAULT.
    const int64_t hash = int64_t(uint64_t(uint32_t(~n) & 0xFF81FFFFu));
    Reference reference = make_shared<SpriteAtlasReference>(hash, shared_ptr<SpriteAtlas>(), -1);
    AddSpriteData(reference, image, padding, width, height, atlas);
    return reference;
}

// Reserves a rectangle and records its mapping without supplying pixels. The reference is built
// with its atlas and index, so it is ready on return.
SpriteAtlasManager::Reference SpriteAtlasManager::AddObjSpriteReference(int64_t hash, int32_t width, int32_t height) {
    int32_t index = -1;
    math::Rect<int> rect;
    uint64_t rectID = 0;
    shared_ptr<SpriteAtlas> atlas = MapTextureToAtlas(index, hash, rect, rectID, width, height, NullSpriteAtlas);
    if (!atlas) return SpriteAtlasReference::NullSpriteAtlasReference;
    const int32_t noMargins[4] = {0, 0, 0, 0};
    atlas->AddSpriteMapping(rectID, rect, index, noMargins, 0, width, height);
    Reference reference = make_shared<SpriteAtlasReference>(hash, atlas, index);
    atlas->AddSpriteReference(reference);
    return reference;
}

void SpriteAtlasManager::RegisterSpriteIDAlwaysLoaded(uint32_t id, int32_t value, bool flag) {
    // The flag is part of the hash, so flagged and unflagged forms are separate sprites: value
    // 1512 with the flag gives 1512 + 262144 = 263656. A negative value stays negative when
    // widened.
    const int64_t hash = int64_t(int32_t(uint32_t(value) | (uint32_t(flag ? 1 : 0) << HASH_ALWAYS_LOADED_FLAG)));
    std::vector<int64_t>& hashes = m_alwaysLoaded[id];
    // Registering the same pair again must not raise the count, because unregistering lowers it
    // once per stored hash.
    if (std::find(hashes.begin(), hashes.end(), hash) != hashes.end()) return;
    hashes.push_back(hash);
    for (LoadingRequest& request : m_loadingRequests) {
        if (request.m_reference->GetSpriteHash() == hash) request.m_reference->IncrementAlwaysLoaded();
    }
    for (const shared_ptr<SpriteAtlas>& atlas : m_atlases) atlas->IncrementAlwaysLoaded(hash);
    // The hash is already in m_alwaysLoaded, so a reference created here picks up its count. The
    // result can be dropped because the atlas or the queue holds the sprite.
    GetSpriteReference(hash, NullSpriteAtlas, SpriteLoadMode::DONT_CARE);
}

// Lowers the counts but removes no sprite; one whose count reaches zero merely becomes open to
// eviction. An unknown id is ignored.
void SpriteAtlasManager::UnregisterSpriteIDAlwaysLoaded(uint32_t id) {
    auto it = m_alwaysLoaded.find(id);
    if (it == m_alwaysLoaded.end()) return;
    for (int64_t hash : it->second) {
        for (LoadingRequest& request : m_loadingRequests) {
            if (request.m_reference->GetSpriteHash() == hash) request.m_reference->DecrementAlwaysLoaded();
        }
        for (const shared_ptr<SpriteAtlas>& atlas : m_atlases) atlas->DecrementAlwaysLoaded(hash);
    }
    m_alwaysLoaded.erase(it);
}

void SpriteAtlasManager::MainLogic(CountdownTimerT::Clock::time_point now) {
    for (auto it = m_atlases.begin(); it != m_atlases.end();) {
        (*it)->MainLogic(now);
        // Checked after the atlas's own eviction step, so an atlas that has just lost its last
        // sprite goes in the same pass.
        it = (*it)->IsEmpty() ? m_atlases.erase(it) : std::next(it);
    }
    if (m_rebuildTimer.IsExpired(now)) m_rebuildTimer.ResetToMillisecond(REBUILD_MS, now);
}

void SpriteAtlasManager::HandleSpriteLoadingRequests() {
    for (auto it = m_loadingRequests.begin(); it != m_loadingRequests.end();) {
        const Reference reference = it->m_reference;  // a second holder while it is looked at
        // The queue and this local copy account for two holders, so a count of two means nobody
        // else wants the sprite. Always-loaded sprites stay queued regardless. Another local copy
        // would require a higher threshold.
        if (reference.use_count() <= 2 && !reference->ShouldAlwaysBeLoaded()) {
            it = m_loadingRequests.erase(it);
            continue;
        }
        AttemptSpriteLoad(reference, reference->GetSpriteAtlas(), it->m_synchronous);
        it = reference->IsReady() ? m_loadingRequests.erase(it) : std::next(it);
    }
}

// The result refers to an element of m_atlases, so copy the pointer if it must outlast a change to
// that list.
const shared_ptr<SpriteAtlas>& SpriteAtlasManager::GetAtlasByID(int32_t id) const {
    for (const shared_ptr<SpriteAtlas>& atlas : m_atlases) {
        if (int32_t(atlas->GetID()) == id) return atlas;
    }
    return NullSpriteAtlas;
}

void SpriteAtlasManager::Destroy() {
    std::vector<std::pair<Reference, int64_t>> reload;
    for (shared_ptr<SpriteAtlas>& atlas : m_atlases) {
        atlas->Destroy(&reload);
        // References hold shared pointers to their atlas, so the atlas must have detached them by
        // now, and outside code must have let go of it too.
        TVK_ASSERT(atlas.use_count() == 1);
        atlas.reset();
    }
    m_atlases.clear();
    m_nextAtlasID = 0;
    // Puts the largest areas first, so they are tried first when the queue is walked; equal areas
    // keep their order.
    std::stable_sort(reload.begin(), reload.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (auto& [reference, area] : reload) {
        m_loadingRequests.push_back({reference, m_spriteLoadModeOverride != SpriteLoadMode::ASYNC});
    }
    // With the provider cleared, load attempts return early and the queued references wait for the
    // next Initialise. Always-loaded registrations and the run-time sprite counter are kept.
    m_textureManager = nullptr;
    m_resourceProvider = nullptr;
    m_spriteArchive = nullptr;
}

}  // namespace tvk::graphics
