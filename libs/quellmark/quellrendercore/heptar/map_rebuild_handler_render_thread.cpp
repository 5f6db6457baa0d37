/*
 * Turns the faces of rebuilt map squares into the vertex arrays of terrain patches. For each
 * square it gathers the material ids of all levels, then gives each level with faces an atlas
 * reference and a table from material to atlas slot. Each face corner then becomes one full vertex
 * and one position-only vertex at the same index, and widens the level's bounds. Corners are not
 * shared between faces, so no index list is built.
 */
#include "quellmark/quellrendercore/heptar/map_rebuild_handler_render_thread.h"

#include <array>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "graphics/marrow7/materials/textures/texture_atlas_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "quellmark/quellrendercore/heptar/map_rebuild_results.h"

namespace tvk::quellmark::heptar {

namespace {

// Subtracts modulo 65536, so a coordinate too large for int16_t still fits once shifted: a shift
// of 1000 would turn 33000 into 32000.
int16_t Shifted(int32_t v) {
    return int16_t(uint16_t(uint16_t(v) - uint16_t(MapRebuildHandler_RenderThread::POSITION_SHIFT)));
}

}  // namespace

graphics::TerrainPatchVertexPos MapRebuildHandler_RenderThread::MakePatchVertexPos(const TerrainVertex& vertex) {
    ::tvk::graphics::TerrainPatchVertexPos out;
    out.position[0] = Shifted(vertex.m_position.x);
    // The height is stored without the shift, so it has to fit 16 bits as it is.
    out.position[1] = int16_t(vertex.m_position.y);
    out.position[2] = Shifted(vertex.m_position.z);
    return out;
}

graphics::TerrainPatchVertex MapRebuildHandler_RenderThread::MakePatchVertex(const TerrainVertex& vertex,
                                                                             uint16_t slot) {
    ::tvk::graphics::TerrainPatchVertex out;
    // Taking the position from the other builder keeps both vertex streams identical in place.
    const ::tvk::graphics::TerrainPatchVertexPos pos = MakePatchVertexPos(vertex);
    for (size_t i = 0; i < 3; ++i) out.position[i] = pos.position[i];
    out.materialSlots01[0] = slot;
    out.materialSlots01[1] = 0xFFFF;  // no second or third material
    out.materialSlot2[0] = 0xFFFF;
    out.materialSlot2[1] = 0xFFFF;
    const float nx = float(vertex.m_normal[0]), ny = float(vertex.m_normal[1]), nz = float(vertex.m_normal[2]);
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A zero normal has no direction; skipping it avoids a division by zero. Otherwise a normal of
    // (3, 4, 0) has length 5 and is stored as 76, 101, 0, the fractions cut off.
    if (length > 0.0f) {
        out.normalFog[0] = int8_t(nx / length * 127.0f);
        out.normalFog[1] = int8_t(ny / length * 127.0f);
        out.normalFog[2] = int8_t(nz / length * 127.0f);
    }
    out.normalFog[3] = 1;
    // The 32-bit word 8 at this place, little-endian.
    out.textureScale[0] = 8;
    // The bytes are written from the top down, whatever the machine's byte order: 0x11223344 is
    // stored as 0x11, 0x22, 0x33, 0x44.
    out.colour[0] = uint8_t(vertex.m_colour >> 24);
    out.colour[1] = uint8_t(vertex.m_colour >> 16);
    out.colour[2] = uint8_t(vertex.m_colour >> 8);
    out.colour[3] = uint8_t(vertex.m_colour);
    // The 16-bit 1, then two zero bytes.
    out.textureWeight[0] = 1;
    out.materialProperties[0] = 7;
    out.materialProperties[1] = 7;
    out.materialProperties[2] = 7;
    return out;
}

void MapRebuildHandler_RenderThread::HandleRebuild(MapRebuildResults& results, ::tvk::graphics::MW7Core& core) {
    for (MapRebuildSquare& square : results.m_squares) RebuildSquareTerrain(square, core);
}

void MapRebuildHandler_RenderThread::RebuildSquareTerrain(MapRebuildSquare& square, ::tvk::graphics::MW7Core& core) {
    // Every level asks for the same materials, so one atlas serves them all.
    std::unordered_set<int32_t> idSet;
    for (const shared_ptr<BuildTerrainResultLevel>& level : square.m_levels)
        if (level)
            for (const TerrainFace& face : level->m_faces) idSet.insert(face.m_texture);
    // Copying the set into a vector gives every level the same ids in the same order.
    const std::vector<int32_t> ids(idSet.begin(), idSet.end());
    ::tvk::graphics::TextureAtlasManager& atlases = core.GetTextureManager().GetTextureAtlasManager();

    for (const shared_ptr<BuildTerrainResultLevel>& levelPtr : square.m_levels) {
        if (!levelPtr || levelPtr->m_faces.empty()) continue;
        BuildTerrainResultLevel& level = *levelPtr;
        level.m_atlas = atlases.GetSharedAtlasRefFromMaterialIDs(&graphicutils::TextureAtlasUsage::UNCOMPRESSED, ids);
        std::unordered_map<int32_t, uint16_t> slots;
        const shared_ptr<::tvk::graphics::TextureAtlas>& atlas =
            level.m_atlas ? level.m_atlas->GetTextureAtlas() : shared_ptr<::tvk::graphics::TextureAtlas>();
        for (int32_t id : ids) {
            std::array<uint16_t, 2> xy = {0, 0};
            if (atlas) atlas->GetMaterialSettingsSlotXY(xy, uint32_t(id));
            // The column goes into the low byte and the row into the high byte: x 3 and y 2 give
            // 0x0203. Without an atlas every material gets slot 0.
            slots[id] = uint16_t((xy[0] & 0xFF) | (xy[1] & 0xFF) << 8);
        }
        const size_t corners = level.m_faces.size() * 3;
        level.m_vertices.clear();
        level.m_positions.clear();
        level.m_vertices.reserve(corners);
        level.m_positions.reserve(corners);
        // The bounds must be emptied before points are added, or a rebuilt level would keep the
        // extent of its old terrain.
        level.m_bounds.Reset();
        for (const TerrainFace& face : level.m_faces) {
            // The lookup finds an entry for every face, because the ids were gathered from the
            // same faces.
            const uint16_t slot = slots[face.m_texture];
            for (const TerrainVertex& v : face.m_vertices) {
                // The bounds use the unshifted coordinates, unlike the packed vertices below.
                level.m_bounds.AddPoint(
                    math::Vector3T<float>(float(v.m_position.x), float(v.m_position.y), float(v.m_position.z)));
                level.m_vertices.push_back(MakePatchVertex(v, slot));
                level.m_positions.push_back(MakePatchVertexPos(v));
            }
        }
    }
}

}  // namespace tvk::quellmark::heptar
