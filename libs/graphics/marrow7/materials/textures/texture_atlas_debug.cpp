// The debug view's questions to an atlas: where its textures lie and which
// texture and materials sit under a point.
#include <algorithm>
#include <map>

#include "graphics/marrow7/materials/textures/texture_atlas.h"

namespace tvk::graphics {

// Textures are walked first so that each gets a region code, then materials look those codes up.
// One lock spans both passes, so a material can't name a texture that changed in between. It can
// be taken in a const method because m_mutex is a reference.
void TextureAtlas::GetUsageMap(TextureAtlasUsageMap& map) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    map.m_loaded.clear();
    map.m_loading.clear();
    map.m_materials.clear();
    const float perSide = float(m_slotPacker.GetSlotsPerSide());
    // Ordered, so the lists come out the same for the same contents.
    std::map<int32_t, int32_t> codes;
    std::map<int32_t, TextureAtlasTextureMapping> textures(m_textureMap.begin(), m_textureMap.end());
    for (const auto& [id, texture] : textures) {
        const float side = float(m_slotPacker.GetTextureSlotSize(texture.m_size)) / perSide;
        // With 64 slots per side, a texture at slot (16, 8) that is 8 slots wide gives (0.25,
        // 0.125, 0.125, 0.125).
        const math::Rect<float> rect(float(texture.m_slotX) / perSide, float(texture.m_slotY) / perSide, side, side);
        if (texture.m_loadingState == TextureAtlasTextureLoadingState::READY) {
            // The size is read before the push, so it is the index of the new region. Loaded
            // regions get -1, -2 and so on, loading ones 1, 2 and so on; the sign tells the lists
            // apart and 0 is never used.
            codes[id] = ~int32_t(map.m_loaded.size());
            map.m_loaded.push_back(rect);
        } else {
            codes[id] = int32_t(map.m_loading.size()) + 1;
            map.m_loading.push_back(rect);
        }
    }
    std::map<int32_t, TextureAtlasMaterialMapping> materials(m_materialMap.begin(), m_materialMap.end());
    for (const auto& [id, material] : materials) {
        std::vector<int32_t> regions;
        for (uint32_t t = 0; t < 3; ++t) {
            const int32_t textureID = material.m_textureIDs[t] < 0 ? m_dummyTextureIDs[t] : material.m_textureIDs[t];
            auto code = codes.find(textureID);
            // A texture without a region is left out, so the list can hold fewer than three codes
            // and a position in it doesn't identify the texture index.
            if (code != codes.end()) regions.push_back(code->second);
        }
        map.m_materials.emplace_back(id, std::move(regions));
    }
}

bool TextureAtlas::GetDetailsAtPosition(uint32_t& slotX, uint32_t& slotY, int32_t& textureID, uint32_t& sizePixels,
                                        std::vector<TextureAtlasMaterialUse>& materialUses, int32_t x,
                                        int32_t y) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    materialUses.clear();
    const uint32_t perSide = m_slotPacker.GetSlotsPerSide();
    // Tested before the casts below, which would turn a negative coordinate into a huge unsigned
    // one. On a false return only materialUses has been changed.
    if (x < 0 || y < 0) return false;
    const uint32_t sx = uint32_t(x) / uint32_t(m_quality.m_slotPixels);
    const uint32_t sy = uint32_t(y) / uint32_t(m_quality.m_slotPixels);
    if (sx >= perSide || sy >= perSide) return false;
    for (const auto& [id, texture] : m_textureMap) {
        const uint32_t side = m_slotPacker.GetTextureSlotSize(texture.m_size);
        // The region is half-open: a texture at slot 2 with a side of 2 covers slots 2 and 3, and
        // slot 4 belongs to its neighbour.
        if (sx < texture.m_slotX || sy < texture.m_slotY || sx >= texture.m_slotX + side ||
            sy >= texture.m_slotY + side) {
            continue;
        }
        slotX = texture.m_slotX;
        slotY = texture.m_slotY;
        textureID = id;
        sizePixels = texture.m_size;
        for (const auto& [materialID, material] : m_materialMap) {
            if (materialID < 0) continue;
            for (uint32_t t = 0; t < 3; ++t) {
                // An absent texture counts as a use of the dummy for that index, so a point on a
                // dummy region lists the materials falling back to it.
                const int32_t used = material.m_textureIDs[t] < 0 ? m_dummyTextureIDs[t] : material.m_textureIDs[t];
                if (used == id) materialUses.push_back({materialID, t});
            }
        }
        // The hash map has no fixed order. A material using the texture more than once has several
        // entries, ordered by texture index.
        std::sort(materialUses.begin(), materialUses.end(), [](const auto& a, const auto& b) {
            return a.m_materialID != b.m_materialID ? a.m_materialID < b.m_materialID
                                                    : a.m_textureIndex < b.m_textureIndex;
        });
        return true;
    }
    return false;
}

}  // namespace tvk::graphics
