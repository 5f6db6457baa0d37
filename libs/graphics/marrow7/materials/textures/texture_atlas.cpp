/*
 * Packs the textures of many materials into one square GPU texture and a settings record per
 * material into a second one. GetTextureSlots reserves space provisionally, AddMaterials commits
 * it, and the reference calls count users. MainDraw, on the main thread, starts pool jobs that
 * upload textures and then records, frees what has no users and copies the maps for the render
 * side. A recursive mutex guards the working maps, and jobs take it to mark entries READY.
 * Negative ids are built-in dummies; the virtual atlas only does the packing and has no GPU
 * textures.
 */
#include "graphics/marrow7/materials/textures/texture_atlas.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

#include "core/assert.h"
#include "graphics/graphicutils/texture_creation.h"
#include "graphics/marrow7/materials/material.h"
#include "graphics/marrow7/materials/textures/texture_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "hal/render/device/render_device.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/synchronisation/sync_fence.h"
#include "hal/thread/this_thread.h"
#include "logger/logger.h"

namespace tvk::graphics {

using graphicutils::TextureAtlasSlot2D;
using render::TextureFormatBitSet;
using render::TextureFormatType;
using LoadingState = TextureAtlasTextureLoadingState;

// Indexed by a texture's position in a material, these give the dummy for that position: -1 is
// white, -2 a flat normal, -3 metal and roughness. The loading set differs in its first entry, -4,
// white without alpha. The ids are keys in m_textureMap, where ids from 0 up are real textures.
const std::array<int32_t, 3> TextureAtlas::m_dummyTextureIDs = {-1, -2, -3};
const std::array<int32_t, 3> TextureAtlas::m_loadingTextureIDs = {-4, -2, -3};

namespace {

constexpr uint32_t kModes = 5;
constexpr uint32_t kFormatTypes = 6;

// Per format type (DXT1, DXT5, ETC2, ALPHA8, RGB8, RGBA8) and mode; empty
// where a combination has no pattern.
const std::vector<uint8_t> kPatterns[kFormatTypes][kModes] = {
    {{0x00, 0x00, 0xFF, 0xFF, 0x55, 0x55, 0x55, 0x55}, {0x00, 0x00, 0xFF, 0xFF, 0x55, 0x55, 0x55, 0x55}, {}, {}, {}},
    {{0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xAA, 0xAA, 0xAA, 0xAA},
     {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xAA, 0xAA, 0xAA, 0xAA},
     {0x80, 0x81, 0, 0, 0, 0, 0, 0, 0x00, 0x04, 0xE0, 0x03, 0xAA, 0xAA, 0xAA, 0xAA},
     {0, 0, 0, 0, 0, 0, 0, 0, 0xE0, 0x07, 0xE0, 0x07, 0xAA, 0xAA, 0xAA, 0xAA},
     std::vector<uint8_t>(16, 0)},
    {{0xFF, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0xF8, 0xF8, 0x02, 0, 0, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0xF8, 0xF8, 0x02, 0, 0, 0, 0},
     {0x00, 0x10, 0, 0, 0, 0, 0, 0, 0x88, 0x88, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
     {0xFF, 0x10, 0x92, 0x49, 0x24, 0x92, 0x49, 0x24, 0, 0, 0, 0x02, 0xFF, 0xFF, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0xFF, 0xFF, 0xFF, 0xFF}},
    {{0xFF}, {0xFF}, {0x00}, {}, {}},
    {{0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}, {}, {}, {}},
    {{0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0x00}, {0x00, 0x80, 0xFF, 0x80}, {0x00, 0xFF, 0x00, 0x00},
     {0x00, 0x00, 0x00, 0x00}},
};

// Shared by every atlas: one repeated pattern per format type and mode.
std::mutex g_clearDataMutex;
std::vector<uint8_t> g_clearData[kFormatTypes][kModes];

// Gives the row of kPatterns for a format set, so this order has to match the rows there. The
// first type found wins, and -1 means none of the six.
int32_t FormatTypeIndex(TextureFormatBitSet formats) {
    const TextureFormatType order[kFormatTypes] = {TextureFormatType::DXT1,   TextureFormatType::DXT5,
                                                   TextureFormatType::ETC2,   TextureFormatType::ALPHA8,
                                                   TextureFormatType::RGB8,   TextureFormatType::RGBA8};
    for (uint32_t i = 0; i < kFormatTypes; ++i) {
        if (formats.HasFormatType(order[i])) return int32_t(i);
    }
    return -1;
}

// Dummy texture i of -1..-4: its fill.
const TextureAtlasInitialisationMode kDummyModes[TextureAtlas::DUMMY_COUNT] = {
    TextureAtlasInitialisationMode::WHITE, TextureAtlasInitialisationMode::FLAT_NORMAL,
    TextureAtlasInitialisationMode::METAL_ROUGH, TextureAtlasInitialisationMode::WHITE_NO_ALPHA};

// Index 1 selects point sampling for the settings records, which are data and must not be blended;
// the atlas passes 7 and gets the filtered sampler.
const render::SamplerState& BuiltInSampler(uint32_t index) {
    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    return index == 1 ? states.m_PointClampSamplerState : states.m_AnisoTrilinearClampSamplerState;
}

bool IsReady(std::future<void>& future) {
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

// Makes an atlas without a texture manager: it guards itself with its own mutex, takes the
// compression choice from the caller and creates no GPU textures here. With no manager the upload
// budget is 0, so no jobs are started.
TextureAtlas::TextureAtlas(const graphicutils::TextureAtlasQuality& quality,
                           const graphicutils::TextureAtlasUsage* usage, bool useCompressedTextures)
    : m_quality(quality),
      m_slotPacker(quality, usage, useCompressedTextures),
      m_usage(usage),
      m_scratchCompressed(useCompressedTextures),
      m_mutex(m_ownMutex) {
    Construct();
}

// Makes an atlas that shares the caller's mutex and takes quality and compression from the
// manager. Construct has to come first, as the dummy records written while the textures are
// created read the slots it lays out.
TextureAtlas::TextureAtlas(TextureManager& textureManager, int32_t id, std::recursive_mutex& mutex,
                           const graphicutils::TextureAtlasUsage* usage)
    : m_textureManager(&textureManager),
      m_id(id),
      m_quality(textureManager.GetTextureAtlasManager().GetSettings().GetSelectedQuality()),
      m_slotPacker(m_quality, usage, false),
      m_usage(usage),
      m_mutex(mutex) {
    Construct();
    CreateRenderingResources();
}

TextureAtlas::~TextureAtlas() { DestroyRenderingResources(); }

// Enters the built-in textures and materials under negative ids, each marked READY so that nothing
// tries to load them.
void TextureAtlas::Construct() {
    m_textureMap.reserve(1024);
    m_materialMap.reserve(1024);
    m_delayedSettings.reserve(256);
    m_textureUpdateFutures.reserve(128);
    InitialiseFormatTypeRequests();
    const uint32_t gutter = GetGutterSlots();
    const uint32_t size = 4 * uint32_t(m_quality.m_slotPixels);
    for (uint32_t i = 0; i < DUMMY_COUNT; ++i) {
        TextureAtlasTextureMapping mapping;
        // A count of -1 marks a permanent entry, which the reference counting and the removal
        // queue pass over.
        mapping.m_refCount = -1;
        // Each dummy takes four slots plus a gutter on both sides. With a gutter of 1 they start
        // at slots 0, 6, 12 and 18 of the top row.
        mapping.m_slotX = uint16_t(i * (2 * gutter + 4));
        mapping.m_slotY = 0;
        mapping.m_size = uint16_t(size);
        mapping.m_loadingState = LoadingState::READY;
        m_textureMap[-int32_t(i) - 1] = mapping;
        TextureAtlasSlot2D slot;
        slot.m_slotX = mapping.m_slotX;
        slot.m_slotY = 0;
        slot.m_sizeInPixels = uint16_t(size);
        // The packer has to know these regions as taken, or it could hand them to real textures.
        // It is given unsigned ids, so -1 is passed as 0xFFFFFFFF.
        m_slotPacker.AddAtlasSlotData(false, uint32_t(-int32_t(i) - 1), size, slot);
    }
    for (uint32_t i = 0; i < DUMMY_COUNT; ++i) {
        TextureAtlasMaterialMapping mapping;
        // Even records show the dummy textures and odd ones the loading textures, the same pairing
        // WriteDummySettings uses for the contents of settings slots 0 to 3.
        mapping.m_textureIDs = i % 2 == 0 ? m_dummyTextureIDs : m_loadingTextureIDs;
        mapping.m_settingsSlot = i;
        mapping.m_loadingState = LoadingState::READY;
        m_materialMap[-int32_t(i) - 1] = mapping;
        m_settingsSlots[i] = true;
    }
    m_usedSettingsSlots = DUMMY_COUNT;
}

// Starts from an empty set, so it can run again when the rendering resources are made anew.
// Uncompressed usage gives RGBA8; otherwise DXT5 is preferred and ETC2 taken where only that is
// supported. sRGB is an extra flag on top and is left out for the virtual atlas.
void TextureAtlas::InitialiseFormatTypeRequests() {
    m_formats = TextureFormatBitSet();
    TVK_ASSERT(m_usage == &graphicutils::TextureAtlasUsage::COMPRESSED ||
               m_usage == &graphicutils::TextureAtlasUsage::UNCOMPRESSED);
    const render::RenderDeviceCaps* caps =
        render::RenderDevice::InstancePtr() ? &render::RenderDevice::Instance().GetDeviceCaps() : nullptr;
    if (m_usage == &graphicutils::TextureAtlasUsage::UNCOMPRESSED || !GetUseCompressedTextures()) {
        m_formats.AddFormatType(TextureFormatType::RGBA8);
    } else if (caps && caps->m_CompressedTexturesDXT) {
        m_formats.AddFormatType(TextureFormatType::DXT5);
    } else if (caps && caps->m_CompressedTexturesETC) {
        m_formats.AddFormatType(TextureFormatType::ETC2);
    } else {
        TVK_ASSERT_ALWAYS(nullptr);
    }
    if (m_id != ATLAS_ID_VIRTUAL && caps && caps->m_sRGBTextures) m_formats.AddFormatType(TextureFormatType::SRGB);
}

bool TextureAtlas::GetUseCompressedTextures() const {
    return m_textureManager ? m_textureManager->UseCompressedTextures() : m_scratchCompressed;
}

// Returns the pixels in the whole mip chain of a square region and fills in two counts: the levels
// in the data, and the levels to sample on this device. For a compressed side of 64 the loop adds
// 4096 + 1024 + 256 + 64 + 16 = 5456 pixels in five levels, and the tail brings that to 5488 in
// seven.
uint32_t TextureAtlas::GetMippedPixelCount(uint32_t& mipCount, uint32_t& sampledMips, TextureFormatBitSet formats,
                                           uint32_t side) const {
    const bool compressed = formats.IsCompressed();
    const uint32_t d = compressed ? 4 : 1;
    uint32_t pixels = 0;
    mipCount = 0;
    while (side >= d && side % d == 0) {
        ++mipCount;
        pixels += side * side;
        side /= 2;
    }
    if (compressed) {
        // The 2x2 and 1x1 levels still take a whole 4x4 block each, 16 pixels apiece in storage.
        mipCount += 2;
        pixels += 32;
    }
    const render::RenderDeviceCaps& caps = render::RenderDevice::Instance().GetDeviceCaps();
    // A device whose shaders can choose the gradient, or the level where the chain cannot be
    // limited, uses the gradient setting. One that can limit the chain uses the maximum-mip
    // setting; with neither, a single level is sampled.
    if (caps.m_TextureGrad || (caps.m_TextureLod && !caps.m_TextureMipLimit)) {
        sampledMips = uint32_t(compressed ? m_quality.m_gradientMipsCompressed : m_quality.m_gradientMipsUncompressed);
    } else if (caps.m_TextureMipLimit) {
        sampledMips = uint32_t(compressed ? m_quality.m_maxMipsCompressed : m_quality.m_maxMipsUncompressed);
    } else {
        sampledMips = 1;
    }
    if (sampledMips > 1) {
        // The quality counts include the top levels that are not stored, so those come off: 6 with
        // a top level of 1 leaves 5. Subtracting no more than the value itself keeps the unsigned
        // count from wrapping below 0.
        TVK_ASSERT_MSG(sampledMips > uint32_t(m_quality.m_topLevelMip),
                       "sampleMipCountOut > m_slotPacker.GetAtlasQuality().m_topLevelMip");
        sampledMips -= std::min(sampledMips, uint32_t(m_quality.m_topLevelMip));
    }
    sampledMips = std::min(sampledMips, mipCount);
    return pixels;
}

// Builds or rebuilds the GPU side from the maps. The new texture holds only the dummies, so the
// materials are read again and every real texture goes back to NOT_LOADED for MainDraw to upload.
void TextureAtlas::CreateRenderingResources() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_id == ATLAS_ID_VIRTUAL) return;
    InitialiseFormatTypeRequests();
    CreateAtlasTextures();
    UpdateMaterials();
    for (auto& [id, mapping] : m_textureMap) {
        if (id < 0) continue;
        mapping.m_loadingState = LoadingState::NOT_LOADED;
        if (mapping.m_refCount <= 0) {
            LOG_DEBUG("TextureAtlas load-queuing unreferenced texture ID %d (ref count: %d)", id, mapping.m_refCount);
        }
    }
    m_needsLoading = true;
    for (const auto& [materialID, mapping] : m_materialMap) {
        for (int32_t textureID : mapping.m_textureIDs) {
            if (textureID < 0) continue;
            auto it = m_textureMap.find(textureID);
            if (it == m_textureMap.end() || it->second.m_loadingState != LoadingState::NOT_LOADED) {
                LOG_DEBUG("TextureAtlas material ID %d has not load-queued texture ID %d as expected", materialID,
                          textureID);
            }
        }
    }
    // CheckMaterialLoaded reads these copies without the lock, so they are replaced on the main
    // thread only.
    if (this_thread::IsMainThread()) {
        m_renderTextureMap = m_textureMap;
        m_renderMaterialMap = m_materialMap;
    }
}

// Must run on the main thread, except for the virtual atlas, which has no textures to drop. It
// waits until the running jobs are done, because they hold a plain pointer to this atlas and write
// to the textures released at the end.
void TextureAtlas::DestroyRenderingResources() {
    if (!this_thread::IsMainThread()) {
        TVK_ASSERT(m_id == ATLAS_ID_VIRTUAL);
        return;
    }
    for (;;) {
        {
            // The lock is let go before the sleep. A job needs it to publish its result, so
            // sleeping with it held would keep the jobs from ending.
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            DropReadyFutures();
            if (m_textureUpdateFutures.empty()) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_texture.reset();
    m_settingsTexture.reset();
}

bool TextureAtlas::CreateAtlasTextures() {
    if (!m_formats.IsValid()) return false;
    // The packer works at full resolution; the dropped top levels are not stored.
    const uint32_t side = m_slotPacker.GetTextureResolution() >> uint32_t(m_quality.m_topLevelMip);
    if (m_formats.IsCompressed() && side % 4 != 0) {
        LOG_ERROR("TextureAtlas: Cannot construct block compression atlas, atlas dimensions not divisible by 4 (%d x %d)",
                  side, side);
        return false;
    }
    uint32_t levels = 0;
    uint32_t sampled = 0;
    GetMippedPixelCount(levels, sampled, m_formats, side);
    m_texture = tvk::make_shared<render::Texture2D>("TextureAtlas");
    if (!graphicutils::CreateHALTexture2D(*m_texture, side, side, nullptr, levels, 0, levels >= 2, true, false,
                                          m_formats, sampled)) {
        m_texture.reset();
        return false;
    }
    m_texture->SetSamplerState(BuiltInSampler(7), false);
    const uint32_t gutter = GetGutterSlots();
    // The fill covers the gutters as well as the four inner slots, so filtering at a dummy's edge
    // reads the same value as inside.
    for (uint32_t i = 0; i < DUMMY_COUNT; ++i) {
        ClearSubSection(*m_texture, kDummyModes[i], i * (2 * gutter + 4), 0,
                        (2 * gutter + 4) * uint32_t(m_quality.m_slotPixels));
    }
    m_settingsTexture = tvk::make_shared<render::Texture2D>("MaterialSettings");
    if (!graphicutils::CreateHALTexture2D(*m_settingsTexture, TextureAtlasMaterialSettings::TEXTURE_RESOLUTION,
                                          TextureAtlasMaterialSettings::TEXTURE_RESOLUTION, nullptr, 1, 0, false,
                                          false, false, TextureFormatType::RGBA8, 1)) {
        m_settingsTexture.reset();
    } else {
        m_settingsTexture->SetSamplerState(BuiltInSampler(1), true);
        WriteDummySettings();
    }
    // Only the atlas texture decides the result; without the settings texture MainDraw returns
    // early.
    return m_texture != nullptr;
}

// Writes the first four settings records directly, without a job. Records 2 and 3 repeat the pair
// 0 and 1 with the flag passed to the material set.
void TextureAtlas::WriteDummySettings() {
    const uint32_t gutter = GetGutterSlots();
    for (uint32_t i = 0; i < DUMMY_COUNT; ++i) {
        Material material;
        if (i % 2 == 0) {
            material.InitialiseDummy(i >= 2);
        } else {
            material.InitialiseLoading(i >= 2);
        }
        TextureAtlasMaterialSettings settings;
        settings.Initialise(material);
        const std::array<int32_t, 3>& ids = i % 2 == 0 ? m_dummyTextureIDs : m_loadingTextureIDs;
        std::array<uint16_t, 3> x{};
        std::array<uint16_t, 3> y{};
        std::array<uint8_t, 3> sizes{};
        for (uint32_t t = 0; t < 3; ++t) {
            const TextureAtlasTextureMapping& mapping = m_textureMap.at(ids[t]);
            // Records point one gutter in from the corner that the mapping keeps: with a gutter of
            // 1, a mapping at slot 6 is recorded as 7.
            x[t] = uint16_t(mapping.m_slotX + gutter);
            y[t] = uint16_t(mapping.m_slotY + gutter);
            sizes[t] = uint8_t(SlotSize(mapping.m_size));
        }
        settings.SetTextureSlots(x, y, sizes);
        WriteSettings(i, settings);
    }
}

uint32_t TextureAtlas::SlotSize(uint32_t pixels) const { return pixels / uint32_t(m_quality.m_slotPixels); }

// Returns an empty pattern, not an error, for an unknown format, a mode out of range or a pair
// without a pattern. The empty vector is static so that the reference outlives the call.
const std::vector<uint8_t>& TextureAtlas::FillPattern(TextureFormatBitSet formats, TextureAtlasInitialisationMode mode) {
    static const std::vector<uint8_t> none;
    const int32_t type = FormatTypeIndex(formats);
    return type < 0 || uint32_t(mode) >= kModes ? none : kPatterns[type][uint32_t(mode)];
}

// Fills a region through its mip levels. The position is in slots but the side is in pixels. As
// the levels share one repeated pattern, a single run of bytes serves the entire chain: a DXT5
// region of side 64 needs 5488 bytes, 343 copies of its 16-byte block.
void TextureAtlas::ClearSubSection(render::Texture2D& texture, TextureAtlasInitialisationMode mode, uint32_t slotX,
                                   uint32_t slotY, uint32_t side) {
    TVK_ASSERT_MSG(m_id != ATLAS_ID_VIRTUAL, "m_id != ATLAS_ID_VIRTUAL");
    uint32_t levels = 0;
    uint32_t sampled = 0;
    const uint64_t pixels = GetMippedPixelCount(levels, sampled, m_formats, side);
    const uint64_t bits = pixels * m_formats.GetBitsPerPixel();
    TVK_ASSERT(bits % 8 == 0);
    const uint64_t bytes = bits / 8;
    const int32_t type = FormatTypeIndex(m_formats);
    const std::vector<uint8_t>* pattern = &FillPattern(m_formats, mode);
    if (pattern->empty()) {
        TVK_ASSERT_ALWAYS("Texture initialisation data not implemented for this format combination.");
        return;
    }
    if (bytes < pattern->size() || bytes % pattern->size() != 0) {
        TVK_ASSERT_ALWAYS("Texture initialisation data does not fit.");
        return;
    }
    // Held until the upload has read the buffer, since another atlas growing it could move its
    // storage.
    std::lock_guard<std::mutex> lock(g_clearDataMutex);
    std::vector<uint8_t>& buffer = g_clearData[type][uint32_t(mode)];
    // The buffer is extended from where it ended, so a shorter request later uses its front part
    // and builds nothing.
    for (size_t i = buffer.size(); i < bytes; ++i) buffer.push_back((*pattern)[i % pattern->size()]);
    const uint32_t slotPixels = uint32_t(m_quality.m_slotPixels);
    SetTextureMipData(texture, slotX * slotPixels, slotY * slotPixels, side, side, buffer.data(), uint32_t(bytes),
                      levels);
}

// Copies a mip chain stored level after level into a region of the atlas. Position and size are
// given for level 0 of the data and halve with each level; data level i lands in texture level i -
// m_topLevelMip.
void TextureAtlas::SetTextureMipData(render::Texture2D& texture, uint32_t x, uint32_t y, uint32_t w, uint32_t h,
                                     const uint8_t* data, uint32_t byteCount, uint32_t dataMips) {
    TVK_ASSERT_MSG(data != nullptr, "srcImageData");
    TVK_ASSERT_MSG(byteCount > 0u || dataMips > 0u, "dataSizeInBytes > 0u || dataMipLevels > 0u");
    const uint32_t top = uint32_t(m_quality.m_topLevelMip);
    TVK_ASSERT_MSG(dataMips >= top, "dataMipLevels >= highestMipRequested");
    if (data == nullptr || dataMips < top) return;
    const render::Texture::Desc& desc = texture.GetDesc();
    // Levels outside the sampled range are not written. A sample count of 0 stands for the
    // texture's full chain.
    const uint32_t inUse = desc.m_SampleMipLevels != 0 ? desc.m_SampleMipLevels : texture.GetFaceMipLevels();
    uint32_t toWrite = std::min(inUse, dataMips - top);
    const bool compressed = m_formats.IsCompressed();
    const uint32_t bitsPerPixel = m_formats.GetBitsPerPixel();
    uint64_t remaining = byteCount;
    const uint8_t* source = data;
    for (uint32_t i = 0; (dataMips == 0 ? remaining > 0 : i < dataMips) && toWrite > 0; ++i) {
        const uint32_t lx = x >> i, ly = y >> i, lw = w >> i, lh = h >> i;
        if (lw == 0 || lh == 0) break;
        // Block formats are updated in whole blocks, so the copy ends where position or size no
        // longer divides by 4: a region at 64 with side 64 stops after level 4, where both are 4.
        if (compressed && (lx % 4 != 0 || ly % 4 != 0 || lw % 4 != 0 || lh % 4 != 0)) break;
        const uint64_t length = uint64_t(lw) * lh * bitsPerPixel / 8;
        TVK_ASSERT_MSG(length <= remaining, "dataLength <= dataRemaining");
        if (length > remaining) break;
        // The dropped top levels are not written, but source and remaining still move past them
        // below, so the next level is read from the right place.
        if (i >= top) {
            const uint32_t dest = i - top;
            const bool inside = lx + lw <= uint32_t(desc.m_Width) >> dest && ly + lh <= uint32_t(desc.m_Height) >> dest;
            TVK_ASSERT_MSG(inside,
                           "x + w <= uint(texture.GetDesc().m_Width) >> destTextureMipIndex && y + h <= "
                           "uint(texture.GetDesc().m_Height) >> destTextureMipIndex");
            if (!inside) break;
            texture.UpdateOnCurrentThread(dest, lx, ly, lw, lh, desc.m_Format, source);
            --toWrite;
        }
        source += length;
        remaining -= length;
    }
}

// Finds a slot for each texture of the materials, all or nothing, and leaves new entries
// provisional until AddMaterial commits them. On failure a caller that passed slotsOut loses only
// provisional entries; with a null list the atlas is emptied, dummies included, so that form suits
// an atlas used just to try whether materials fit.
bool TextureAtlas::GetTextureSlots(SlotGroups* slotsOut, const MaterialInfoList& materials) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_slotPacker.ClearLastCheckedValues();
    if (slotsOut) slotsOut->reserve(materials.size());
    bool failed = false;
    for (const MaterialInfo& info : materials) {
        TextureAtlasSlot2DGroup group;
        auto existing = m_materialMap.find(info.m_materialID);
        // A material already held, or listed twice, takes no new slots. Its group is still pushed,
        // because AddMaterials pairs group i with material i.
        if (existing != m_materialMap.end()) {
            if (slotsOut) {
                for (uint32_t t = 0; t < 3; ++t) {
                    const int32_t textureID = existing->second.m_textureIDs[t];
                    if (textureID < 0) continue;
                    auto texture = m_textureMap.find(textureID);
                    TVK_ASSERT_MSG(texture != m_textureMap.end(), "m_textureMap.find(textureID) != m_textureMap.end()");
                    if (texture == m_textureMap.end()) continue;
                    group[t].m_slotX = texture->second.m_slotX;
                    group[t].m_slotY = texture->second.m_slotY;
                    group[t].m_sizeInPixels = texture->second.m_size;
                }
                slotsOut->push_back(group);
            }
            continue;
        }
        if (m_usedSettingsSlots >= MAX_MATERIALS) {
            failed = true;
            break;
        }
        for (uint32_t t = 0; t < 3 && !failed; ++t) {
            // Size 0 means the material has no such texture; its group entry keeps the default
            // slot.
            if (info.m_textureSizes[t] == 0) continue;
            const int32_t textureID = info.m_textureIDs[t];
            auto texture = m_textureMap.find(textureID);
            // A texture shared with another material is stored once, and its slot and stored size
            // are used again.
            if (texture != m_textureMap.end()) {
                group[t].m_slotX = texture->second.m_slotX;
                group[t].m_slotY = texture->second.m_slotY;
                group[t].m_sizeInPixels = texture->second.m_size;
                continue;
            }
            const TextureAtlasSlot2D slot = m_slotPacker.AllocSlot2D(info.m_textureSizes[t]);
            if (!slot.IsValid()) {
                failed = true;
                break;
            }
            AddTextureReference(true, textureID, info.m_textureSizes[t], slot);
            group[t] = slot;
        }
        if (failed) break;
        AddMaterialProvisionally(info);
        if (slotsOut) slotsOut->push_back(group);
    }
    if (!failed) {
        TVK_ASSERT_MSG(!slotsOut || slotsOut->empty() || slotsOut->size() == materials.size(),
                       "!pTextureAtlasSlotsOut || pTextureAtlasSlotsOut->empty() || pTextureAtlasSlotsOut->size() == "
                       "materialList.size()");
        return true;
    }
    if (slotsOut) {
        Rollback();
    } else {
        Empty();
    }
    return false;
}

// Enters a texture in the packer and the map together; the two must agree, since removal finds the
// packer's region from the map entry. Users are counted later, by AddReference.
void TextureAtlas::AddTextureReference(bool provisional, int32_t textureID, uint32_t size,
                                       const TextureAtlasSlot2D& slot) {
    m_slotPacker.AddAtlasSlotData(provisional, uint32_t(textureID), size, slot);
    TextureAtlasTextureMapping mapping;
    mapping.m_slotX = slot.m_slotX;
    mapping.m_slotY = slot.m_slotY;
    mapping.m_size = uint16_t(size);
    mapping.m_provisional = provisional;
    m_textureMap[textureID] = mapping;
}

// Takes the lowest free slot, or gives -1 when none is left. In a newly constructed atlas slots 0
// to 3 belong to the dummies.
int32_t TextureAtlas::TakeSettingsSlot() {
    for (uint32_t i = 0; i < MAX_MATERIALS; ++i) {
        if (!m_settingsSlots[i]) {
            m_settingsSlots[i] = true;
            ++m_usedSettingsSlots;
            return int32_t(i);
        }
    }
    return -1;
}

void TextureAtlas::FreeSettingsSlot(uint32_t slot) {
    if (slot < MAX_MATERIALS && m_settingsSlots[slot]) {
        m_settingsSlots[slot] = false;
        --m_usedSettingsSlots;
    }
}

void TextureAtlas::AddMaterialProvisionally(const MaterialInfo& info) {
    const int32_t settingsSlot = TakeSettingsSlot();
    TVK_ASSERT_MSG(settingsSlot > -1, "settingsSlot > -1");
    if (settingsSlot < 0) return;
    TextureAtlasMaterialMapping mapping;
    // A texture of size 0 is stored as -1, which FindTexture turns into the dummy for its
    // position.
    for (uint32_t t = 0; t < 3; ++t) mapping.m_textureIDs[t] = info.m_textureSizes[t] == 0 ? -1 : info.m_textureIDs[t];
    mapping.m_settingsSlot = uint32_t(settingsSlot);
    mapping.m_provisional = true;
    m_materialMap[info.m_materialID] = mapping;
}

// Undoes provisional entries in the packer and both maps and returns their settings slots.
// Committed textures and materials keep their places.
void TextureAtlas::Rollback() {
    m_slotPacker.FlushProvisionalSlots({});
    for (auto it = m_textureMap.begin(); it != m_textureMap.end();) {
        it = it->second.m_provisional ? m_textureMap.erase(it) : std::next(it);
    }
    for (auto it = m_materialMap.begin(); it != m_materialMap.end();) {
        if (it->second.m_provisional) {
            FreeSettingsSlot(it->second.m_settingsSlot);
            it = m_materialMap.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureAtlas::Empty() {
    const graphicutils::TextureAtlasSlotPacker::SlotList slots = m_slotPacker.GetTextureSlots();
    for (const graphicutils::TextureAtlasSlot& slot : slots) {
        TextureAtlasSlot2D region;
        region.m_slotX = slot.m_slotX;
        region.m_slotY = slot.m_slotY;
        region.m_sizeInPixels = slot.m_sizePixels;
        m_slotPacker.FreeSlot2D(region);
    }
    m_textureMap.clear();
    m_materialMap.clear();
    m_delayedSettings.clear();
    m_settingsSlots.fill(false);
    m_usedSettingsSlots = 0;
}

// Reserves slots for the whole list, then commits. The lock covers both steps, so no other thread
// can roll back or remove what was just reserved. When the list does not fit, nothing of it is
// added.
bool TextureAtlas::AddMaterials(const MaterialInfoList& materials) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    SlotGroups groups;
    if (!GetTextureSlots(&groups, materials)) return false;
    for (size_t i = 0; i < materials.size(); ++i) {
        auto it = m_materialMap.find(materials[i].m_materialID);
        if (it != m_materialMap.end() && it->second.m_provisional) AddMaterial(it->first, it->second, groups[i]);
    }
    return true;
}

// Any negative id gives the dummy for that position, whatever its value: -4 at position 0 finds
// -1. Null means the id is not in the map.
const TextureAtlasTextureMapping* TextureAtlas::FindTexture(int32_t textureID, uint32_t index) const {
    auto it = m_textureMap.find(textureID < 0 ? m_dummyTextureIDs[index] : textureID);
    return it == m_textureMap.end() ? nullptr : &it->second;
}

// Commits one provisional material: places its textures, then queues its settings record. The
// record is not written here, because it has to wait until the textures it points to are uploaded.
void TextureAtlas::AddMaterial(int32_t materialID, TextureAtlasMaterialMapping& mapping,
                               const TextureAtlasSlot2DGroup& group) {
    mapping.m_provisional = false;
    const uint32_t gutter = GetGutterSlots();
    std::array<uint16_t, 3> x{};
    std::array<uint16_t, 3> y{};
    std::array<uint8_t, 3> sizes{};
    for (uint32_t t = 0; t < 3; ++t) {
        const int32_t textureID = mapping.m_textureIDs[t];
        if (textureID < 0) {
            const TextureAtlasTextureMapping& dummy = m_textureMap.at(m_dummyTextureIDs[t]);
            x[t] = uint16_t(dummy.m_slotX + gutter);
            y[t] = uint16_t(dummy.m_slotY + gutter);
            sizes[t] = uint8_t(SlotSize(dummy.m_size));
            continue;
        }
        auto texture = m_textureMap.find(textureID);
        TVK_ASSERT_MSG(texture != m_textureMap.end(), "textureMapping != m_textureMap.end()");
        if (texture == m_textureMap.end()) continue;
        const uint32_t slotSize = SlotSize(texture->second.m_size);
        TVK_ASSERT_MSG(slotSize != 0 && slotSize <= std::numeric_limits<uint8_t>::max(),
                       "textureSlotSize != 0 && textureSlotSize <= std::numeric_limits<uint8>::max()");
        x[t] = uint16_t(group[t].m_slotX + gutter);
        y[t] = uint16_t(group[t].m_slotY + gutter);
        sizes[t] = uint8_t(std::min<uint32_t>(slotSize, 255));
        // A shared texture is committed by the first material that uses it; later ones find the
        // flag cleared.
        if (texture->second.m_provisional) {
            m_slotPacker.AddAtlasSlotData(false, uint32_t(textureID), texture->second.m_size, group[t]);
            texture->second.m_provisional = false;
            // An upload can start at once on the main thread. From other threads it is left for
            // the next MainDraw.
            if (m_id != ATLAS_ID_VIRTUAL && this_thread::IsMainThread()) UploadTexture(textureID, texture->second);
        }
        // Still NOT_LOADED when the upload was not started, for example with the budget used up,
        // so LoadTextures has to try again.
        if (texture->second.m_loadingState == LoadingState::NOT_LOADED) m_needsLoading = true;
    }
    TextureAtlasMaterialSettings settings;
    if (m_textureManager) m_textureManager->GetMaterialSettings(settings, uint32_t(materialID));
    settings.SetTextureSlots(x, y, sizes);
    m_delayedSettings[materialID] = settings;
}

// Counts one use of the material and one for each of its textures. The material must have been
// added before; negative ids and permanent entries are not counted. A texture named twice by one
// material counts twice, and RemoveReferenceLocked takes it off twice as well.
void TextureAtlas::AddReference(const MaterialInfo& info) {
    if (info.m_materialID < 0) return;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto material = m_materialMap.find(info.m_materialID);
    TVK_ASSERT_MSG(material != m_materialMap.end(), "materialMapping != m_materialMap.end()");
    if (material == m_materialMap.end()) return;
    ++material->second.m_refCount;
    for (int32_t textureID : material->second.m_textureIDs) {
        if (textureID < 0) continue;
        auto texture = m_textureMap.find(textureID);
        TVK_ASSERT_MSG(texture != m_textureMap.end(), "mapping != m_textureMap.end()");
        if (texture != m_textureMap.end() && texture->second.m_refCount >= 0) ++texture->second.m_refCount;
    }
}

void TextureAtlas::AddReferences(const MaterialInfoList& materials) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (const MaterialInfo& info : materials) AddReference(info);
}

void TextureAtlas::RemoveReference(int32_t materialID) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    RemoveReferenceLocked(materialID);
}

// The caller holds the mutex. Entries that reach 0 are only queued: the space is freed in
// ProcessRemovalQueue, so something used again before then keeps its slot and needs no new upload.
void TextureAtlas::RemoveReferenceLocked(int32_t materialID) {
    if (materialID < 0) return;
    auto material = m_materialMap.find(materialID);
    if (material == m_materialMap.end()) return;
    if (material->second.m_refCount == 0) {
        LOG_WARN("TextureAtlas: Attempting to remove unreferenced material from atlas");
        return;
    }
    --material->second.m_refCount;
    TVK_ASSERT_MSG(material->second.m_refCount >= -1, "Material reference count is less than -1");
    if (material->second.m_refCount <= 0) m_materialRemovalQueue.push_back(materialID);
    for (int32_t textureID : material->second.m_textureIDs) {
        if (textureID < 0) continue;
        auto texture = m_textureMap.find(textureID);
        if (texture == m_textureMap.end() || texture->second.m_refCount < 0) continue;
        --texture->second.m_refCount;
        if (texture->second.m_refCount <= 0) m_textureRemovalQueue.push_back(textureID);
    }
}

void TextureAtlas::RemoveReferences(const MaterialInfoList& materials) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (const MaterialInfo& info : materials) RemoveReferenceLocked(info.m_materialID);
}

void TextureAtlas::ProcessRemovalQueue() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (int32_t textureID : m_textureRemovalQueue) {
        auto texture = m_textureMap.find(textureID);
        // The count is read again, since the texture may have gained a user after it was queued,
        // or be in the queue twice and already erased.
        if (texture == m_textureMap.end() || texture->second.m_refCount != 0) continue;
        TextureAtlasSlot2D region;
        region.m_slotX = texture->second.m_slotX;
        region.m_slotY = texture->second.m_slotY;
        region.m_sizeInPixels = texture->second.m_size;
        m_slotPacker.FreeSlot2D(region);
        m_textureMap.erase(texture);
    }
    m_textureRemovalQueue.clear();
    for (int32_t materialID : m_materialRemovalQueue) {
        auto material = m_materialMap.find(materialID);
        if (material == m_materialMap.end() || material->second.m_refCount != 0) continue;
        FreeSettingsSlot(material->second.m_settingsSlot);
        // A queued record must go with its material, or UploadDelayedMaterials would find a record
        // without an owner.
        m_delayedSettings.erase(materialID);
        m_materialMap.erase(material);
    }
    m_materialRemovalQueue.clear();
    for (const auto& [id, mapping] : m_textureMap) {
        if (id >= 0 && mapping.m_refCount < 0) {
            LOG_ERROR("TextureAtlas texture ID %d has an invalid permanent reference count %d", id, mapping.m_refCount);
        }
    }
}

// A material without users counts as absent, because the next removal pass may free it. A dummy
// counts whenever it is in the map.
bool TextureAtlas::CheckContainsMaterial(int32_t materialID) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_materialMap.find(materialID);
    if (it == m_materialMap.end()) return false;
    return materialID < 0 || it->second.m_refCount > 0;
}

bool TextureAtlas::CheckContainsMaterials(const MaterialInfoList& materials) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (const MaterialInfo& info : materials) {
        if (!CheckContainsMaterial(info.m_materialID)) return false;
    }
    return true;
}

// Answers from the copies MainDraw makes, without the lock, so a finished upload shows up only
// after the next MainDraw. Both the record and the textures must be READY; negative texture ids
// are taken as ready.
bool TextureAtlas::CheckMaterialLoaded(int32_t materialID) const {
    auto material = m_renderMaterialMap.find(materialID);
    if (material == m_renderMaterialMap.end() || material->second.m_loadingState != LoadingState::READY) return false;
    for (int32_t textureID : material->second.m_textureIDs) {
        if (textureID < 0) continue;
        auto texture = m_renderTextureMap.find(textureID);
        if (texture == m_renderTextureMap.end() || texture->second.m_loadingState != LoadingState::READY) return false;
    }
    return true;
}

bool TextureAtlas::CheckMaterialsLoaded(const MaterialInfoList& materials) const {
    return std::all_of(materials.begin(), materials.end(),
                       [this](const MaterialInfo& info) { return CheckMaterialLoaded(info.m_materialID); });
}

// A quick test that packs nothing: it gives every texture a square as large as the biggest one
// with its gutters, and counts shared textures again each time. With 128 slots of 32 pixels, a
// largest texture of 512 and a gutter of 1, a square is 576 pixels and 4096 / 576 gives 7 per
// side, so a total below 49 passes.
bool TextureAtlas::CheckMaterialsFitWorstCase(const MaterialInfoList& materials) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (materials.size() >= MAX_MATERIALS) return false;
    const uint32_t slotPixels = uint32_t(m_quality.m_slotPixels);
    uint32_t largest = 4 * slotPixels;
    uint32_t textures = 3;
    for (const MaterialInfo& info : materials) {
        for (uint32_t size : info.m_textureSizes) {
            largest = std::max(largest, size);
            if (size != 0) ++textures;
        }
    }
    const uint32_t s = largest + 2 * GetGutterSlots() * slotPixels;
    const render::RenderDevice* device = render::RenderDevice::InstancePtr();
    const bool workaround = device && device->GetDeviceCaps().m_CompressedTexturesETCMaxSizeWorkaround;
    const uint32_t maxSlots = m_slotPacker.GetSlotsPerSide() - (workaround ? 1 : 0);
    const uint64_t k = (uint64_t(maxSlots) * slotPixels) / s;
    return textures < k * k;
}

// The quick test can refuse a list that would still fit, so a refusal is followed by real packing.
// That leaves provisional entries on success and an emptied atlas on failure.
bool TextureAtlas::CheckMaterialsFit(const MaterialInfoList& materials) {
    if (CheckMaterialsFitWorstCase(materials)) return true;
    return GetTextureSlots(nullptr, materials);
}

uint32_t TextureAtlas::GetUploadBudget() const {
    return m_textureManager ? m_textureManager->GetTextureAtlasManager().GetMaxSimultaneousTextureUploadsPerAtlas()
                            : 0;
}

// Starts a job that copies a texture into its region; the caller holds the mutex. False means
// nothing was started: the budget is used up, the texture is already LOADING or READY, or its data
// has not arrived and is asked for again later.
bool TextureAtlas::UploadTexture(int32_t textureID, TextureAtlasTextureMapping& mapping) {
    if (m_textureUpdateFutures.size() >= GetUploadBudget() || mapping.m_loadingState != LoadingState::NOT_LOADED) {
        return false;
    }
    shared_ptr<TextureData> data =
        m_textureManager->GetTextureData(&TextureType::TEXTURE, uint32_t(textureID), m_formats);
    if (!data) return false;
    // Set before the job is queued, so the next pass does not start a second one for the same
    // texture.
    mapping.m_loadingState = LoadingState::LOADING;
    // The job works on this copy, and shares ownership of the data, because the map entry can
    // change or vanish while it runs.
    const TextureAtlasTextureMapping copy = mapping;
    m_textureUpdateFutures.push_back(render::RenderDevice::Instance().RunOnThreadPoolRenderContext(
        "UploadTexture", [this, textureID, data, copy](render::RenderContext&) {
            const uint32_t slotPixels = uint32_t(m_quality.m_slotPixels);
            TVK_ASSERT_MSG(data->m_rgbData != nullptr, "textureData->m_rgbData != nullptr");
            TVK_ASSERT_MSG(copy.m_loadingState == LoadingState::LOADING,
                           "textureMapping.m_loadingState == TextureAtlasTextureLoadingState::LOADING");
            // A non-square texture cannot take a square region: it stays
            // loading, the rest of the atlas goes on.
            if (data->m_width != data->m_height) {
                LOG_ERROR("TextureAtlas: texture ID %d is not square (%u x %u)", textureID, data->m_width,
                          data->m_height);
                return;
            }
            if (m_texture) {
                SetTextureMipData(*m_texture, copy.m_slotX * slotPixels, copy.m_slotY * slotPixels, data->m_width,
                                  data->m_height, data->m_rgbData.get(), data->m_size, data->m_mipCount);
            }
            // The render thread samples it only once the writes are done.
            render::SyncFence fence;
            if (fence.Create()) fence.WaitClient(10000.0);
            // Taken only after the fence wait, so the atlas is not blocked meanwhile. The entry is
            // looked up again, as the texture may have been removed.
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            auto texture = m_textureMap.find(textureID);
            if (texture != m_textureMap.end()) texture->second.m_loadingState = LoadingState::READY;
        }));
    return true;
}

// Tries to start an upload for each texture that is not READY. UploadTexture also answers false
// for one already LOADING, so m_needsLoading stays set until a pass finds every texture READY or
// starts it.
void TextureAtlas::LoadTextures() {
    if (!m_needsLoading) return;
    bool allStarted = true;
    for (auto& [id, mapping] : m_textureMap) {
        if (mapping.m_loadingState == LoadingState::READY) continue;
        if (!UploadTexture(id, mapping)) allStarted = false;
    }
    if (allStarted) m_needsLoading = false;
}

// Runs on a thread holding a context (the render thread or a worker's).
void TextureAtlas::WriteSettings(uint32_t settingsSlot, const TextureAtlasMaterialSettings& settings) {
    if (!m_settingsTexture || !settings.IsValid()) return;
    m_settingsTexture->UpdateOnCurrentThread(
        0, TextureAtlasMaterialSettings::GetSlotTexelX(settingsSlot),
                              TextureAtlasMaterialSettings::GetSlotTexelY(settingsSlot),
                              TextureAtlasMaterialSettings::SLOT_WIDTH, TextureAtlasMaterialSettings::SLOT_HEIGHT,
                              render::FORMAT_R8G8B8A8_UNORM, settings.GetData().data());
}

// Starts a job for each waiting settings record whose textures are READY, so a record is not
// written ahead of the images it points to. The others stay in m_delayedSettings for a later call.
void TextureAtlas::UploadDelayedMaterials() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (auto& [materialID, settings] : m_delayedSettings) {
        auto material = m_materialMap.find(materialID);
        TVK_ASSERT_MSG(material != m_materialMap.end(), "materialMappingIt != m_materialMap.end()");
        if (material == m_materialMap.end()) continue;
        TVK_ASSERT_MSG(material->second.m_loadingState != LoadingState::READY,
                       "materialMappingIt->second.m_loadingState != TextureAtlasTextureLoadingState::READY");
        if (material->second.m_loadingState != LoadingState::NOT_LOADED) continue;
        bool ready = true;
        for (uint32_t t = 0; t < 3; ++t) {
            const TextureAtlasTextureMapping* texture = FindTexture(material->second.m_textureIDs[t], t);
            if (texture == nullptr || texture->m_loadingState != LoadingState::READY) ready = false;
        }
        // Records share one budget with texture uploads, as both put their futures in the same
        // list.
        if (!ready || m_textureUpdateFutures.size() >= GetUploadBudget()) continue;
        material->second.m_loadingState = LoadingState::LOADING;
        const uint32_t settingsSlot = material->second.m_settingsSlot;
        const TextureAtlasMaterialSettings record = settings;
        const int32_t id = materialID;
        m_textureUpdateFutures.push_back(render::RenderDevice::Instance().RunOnThreadPoolRenderContext(
            "UploadDelayedMaterials", [this, settingsSlot, record, id](render::RenderContext&) {
                WriteSettings(settingsSlot, record);
                render::SyncFence fence;
                if (fence.Create()) fence.WaitClient(10000.0);
                // The job drops the queued record and marks the material READY under one lock, so
                // the loop above cannot see one without the other.
                std::lock_guard<std::recursive_mutex> jobLock(m_mutex);
                m_delayedSettings.erase(id);
                auto it = m_materialMap.find(id);
                if (it != m_materialMap.end()) it->second.m_loadingState = LoadingState::READY;
            }));
    }
}

// Finished jobs leave the list here, which is what makes room in the upload budget. The caller
// holds the mutex.
void TextureAtlas::DropReadyFutures() {
    m_textureUpdateFutures.erase(std::remove_if(m_textureUpdateFutures.begin(), m_textureUpdateFutures.end(), IsReady),
                                 m_textureUpdateFutures.end());
}

// Moves loading forward by one step. Textures are started before records and so get the budget
// first; finished jobs are dropped after that, and their room is used on the next call. The copies
// come last, so the render side sees the maps after removal.
void TextureAtlas::MainDraw() {
    TVK_ASSERT_MSG(this_thread::IsMainThread(), "this_thread::IsMainThread()");
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_texture || !m_settingsTexture) {
        LOG_DEBUG("TextureAtlas MainDraw called without textures (texture: %s, settings: %s) setup",
                  m_texture ? "true" : "false", m_settingsTexture ? "true" : "false");
        return;
    }
    LoadTextures();
    UploadDelayedMaterials();
    DropReadyFutures();
    ProcessRemovalQueue();
    m_renderTextureMap = m_textureMap;
    m_renderMaterialMap = m_materialMap;
}

// Applies changed material definitions to the atlas. Entries without users are removed first, to
// make room for new textures, and again at the end, for textures the updates let go.
void TextureAtlas::UpdateMaterials() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    ProcessRemovalQueue();
    std::vector<int32_t> ids;
    for (const auto& [id, mapping] : m_materialMap) {
        if (id >= 0) ids.push_back(id);
    }
    for (int32_t id : ids) {
        if (!UpdateMaterial(id)) LOG_WARN("Failed to fit material %i in atlas", id);
    }
    ProcessRemovalQueue();
}

// Swaps the textures of a held material that differ from its current definition, then queues a new
// record. Users are carried over: a material with 2 users leaves a texture that had 5 with 3 and
// adds 2 to the replacement.
bool TextureAtlas::UpdateMaterial(int32_t materialID) {
    MaterialInfoList infos;
    m_textureManager->GetTextureAtlasManager().PopulateMaterialInfoFromMaterialID(infos, materialID);
    auto material = m_materialMap.find(materialID);
    TVK_ASSERT_MSG(material != m_materialMap.end(), "materialDef != m_materialMap.end()");
    if (material == m_materialMap.end() || infos.empty()) return false;
    const MaterialInfo& info = infos.back();
    TextureAtlasMaterialMapping& mapping = material->second;
    const int32_t refs = std::max(mapping.m_refCount, 0);
    for (uint32_t t = 0; t < 3; ++t) {
        const int32_t wanted = info.m_textureSizes[t] == 0 ? -1 : info.m_textureIDs[t];
        const int32_t old = mapping.m_textureIDs[t];
        if (wanted == old) continue;
        if (old >= 0) {
            auto texture = m_textureMap.find(old);
            TVK_ASSERT_MSG(texture != m_textureMap.end(), "textureMapping != m_textureMap.end()");
            if (texture != m_textureMap.end() && texture->second.m_refCount > 0) {
                texture->second.m_refCount -= std::min(refs, texture->second.m_refCount);
                TVK_ASSERT_MSG(texture->second.m_refCount > -1, "textureMapping->second.m_refCount > -1");
                if (texture->second.m_refCount == 0) m_textureRemovalQueue.push_back(old);
            }
        }
        if (wanted >= 0) {
            auto texture = m_textureMap.find(wanted);
            if (texture == m_textureMap.end()) {
                const TextureAtlasSlot2D slot = m_slotPacker.AllocSlot2D(info.m_textureSizes[t]);
                if (!slot.IsValid()) return false;
                AddTextureReference(false, wanted, info.m_textureSizes[t], slot);
                m_textureMap[wanted].m_refCount = refs;
                m_needsLoading = true;
            } else if (texture->second.m_refCount >= 0) {
                texture->second.m_refCount += refs;
            }
        }
        mapping.m_textureIDs[t] = wanted;
    }
    const uint32_t gutter = GetGutterSlots();
    std::array<uint16_t, 3> x{};
    std::array<uint16_t, 3> y{};
    std::array<uint8_t, 3> sizes{};
    for (uint32_t t = 0; t < 3; ++t) {
        const TextureAtlasTextureMapping* texture = FindTexture(mapping.m_textureIDs[t], t);
        if (texture == nullptr) continue;
        x[t] = uint16_t(texture->m_slotX + gutter);
        y[t] = uint16_t(texture->m_slotY + gutter);
        sizes[t] = uint8_t(std::min<uint32_t>(SlotSize(texture->m_size), 255));
    }
    TextureAtlasMaterialSettings settings;
    m_textureManager->GetMaterialSettings(settings, uint32_t(materialID));
    settings.SetTextureSlots(x, y, sizes);
    m_delayedSettings[materialID] = settings;
    // Without this, UploadDelayedMaterials would pass over the new record, since it starts only
    // NOT_LOADED materials.
    mapping.m_loadingState = LoadingState::NOT_LOADED;
    return true;
}

namespace {
// One value for each of a material's three textures, found by `find` (its
// texture ID and index) and read by `value`; a material the atlas does not
// hold gives zeros and false.
template <class Out, class Materials, class Find, class Value>
bool ReadEachTexture(Out& out, const Materials& materials, int32_t materialID, Find find, Value value) {
    auto material = materials.find(materialID);
    if (material == materials.end()) {
        LOG_DEBUG("TextureAtlas: Warning - requested lookup of material %d was not found in atlas!", materialID);
        out.fill(0);
        return false;
    }
    for (uint32_t t = 0; t < 3; ++t) {
        const TextureAtlasTextureMapping* texture = find(material->second.m_textureIDs[t], t);
        TVK_ASSERT_MSG(texture != nullptr, "mapping != m_textureMap.end()");
        out[t] = texture ? typename Out::value_type(value(*texture)) : 0;
    }
    return true;
}
}  // namespace

// Numbers slots row by row: with 128 slots per side, a texture at column 6, row 2 has id 2 * 128 +
// 6 = 262. The gutter is not included.
bool TextureAtlas::GetTextureSlotIDs(std::array<uint32_t, 3>& ids, int32_t materialID) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const uint32_t perSide = m_slotPacker.GetSlotsPerSide();
    return ReadEachTexture(
        ids, m_materialMap, materialID, [this](int32_t id, uint32_t t) { return FindTexture(id, t); },
        [perSide](const TextureAtlasTextureMapping& texture) { return perSide * texture.m_slotY + texture.m_slotX; });
}

bool TextureAtlas::GetTexturePixelSizes(std::array<uint16_t, 3>& sizes, int32_t materialID) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return ReadEachTexture(
        sizes, m_materialMap, materialID, [this](int32_t id, uint32_t t) { return FindTexture(id, t); },
        [](const TextureAtlasTextureMapping& texture) { return texture.m_size; });
}

// Converts the pixel sizes, so a material that is not found gives zeros here too. Values over 255
// are held at 255 to fit a byte.
bool TextureAtlas::GetTextureSlotSizes(std::array<uint8_t, 3>& sizes, int32_t materialID) {
    std::array<uint16_t, 3> pixels{};
    const bool found = GetTexturePixelSizes(pixels, materialID);
    for (uint32_t t = 0; t < 3; ++t) {
        const uint32_t slots = SlotSize(pixels[t]);
        TVK_ASSERT_MSG(slots <= std::numeric_limits<uint8_t>::max(), "sizes[i] <= std::numeric_limits<uint8>::max()");
        sizes[t] = uint8_t(std::min<uint32_t>(slots, 255));
    }
    return found;
}

// Splits the slot ids back into columns and rows: 262 with 128 per side gives row 2, column 6,
// then the gutter is added to both. For a missing material the ids are 0, the positions equal the
// gutter and sizes is left as it was.
bool TextureAtlas::GetTextureSlotData(std::array<uint32_t, 3>& ids, std::array<uint8_t, 3>& sizes,
                                      std::array<uint16_t, 3>& slotsX, std::array<uint16_t, 3>& slotsY, uint8_t gutter,
                                      int32_t materialID) {
    const bool found = GetTextureSlotIDs(ids, materialID) && GetTextureSlotSizes(sizes, materialID);
    const uint32_t perSide = m_slotPacker.GetSlotsPerSide();
    for (uint32_t t = 0; t < 3; ++t) {
        slotsY[t] = uint16_t(gutter + ids[t] / perSide);
        slotsX[t] = uint16_t(gutter + ids[t] % perSide);
    }
    return found;
}

bool TextureAtlas::GetMaterialSettingsSlotXY(std::array<uint16_t, 2>& xy, uint32_t materialID) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto material = m_materialMap.find(int32_t(materialID));
    if (material == m_materialMap.end()) {
        LOG_DEBUG("TextureAtlas: Warning - requested lookup of material %u was not found in atlas!", materialID);
        xy = {0, 0};  // the first, dummy record
        return false;
    }
    // The record's column and row: the shaders scale them by the record's size.
    const uint32_t slot = material->second.m_settingsSlot;
    // With, say, 8 records per row, slot 19 is column 3 of row 2.
    xy[0] = uint16_t(slot % TextureAtlasMaterialSettings::SLOTS_PER_ROW);
    xy[1] = uint16_t(slot / TextureAtlasMaterialSettings::SLOTS_PER_ROW);
    return true;
}

uint32_t TextureAtlas::GetNumLoadingTextures() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return uint32_t(std::count_if(m_textureMap.begin(), m_textureMap.end(), [](const auto& entry) {
        return entry.second.m_loadingState != LoadingState::READY;
    }));
}

uint32_t TextureAtlas::GetNumLoadingMaterials() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return uint32_t(std::count_if(m_materialMap.begin(), m_materialMap.end(), [](const auto& entry) {
        return entry.second.m_loadingState != LoadingState::READY;
    }));
}

// The dummies hold DUMMY_COUNT settings slots, so only a higher count means real materials,
// provisional ones included.
bool TextureAtlas::InUse() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_usedSettingsSlots > DUMMY_COUNT;
}

// Changes the atlas texture only; the settings texture keeps its point sampler. A null state, or
// no atlas texture, leaves things as they are.
void TextureAtlas::SetSamplerState(const render::SamplerState* samplerState) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_texture && samplerState) m_texture->SetSamplerState(*samplerState, false);
}

}  // namespace tvk::graphics
