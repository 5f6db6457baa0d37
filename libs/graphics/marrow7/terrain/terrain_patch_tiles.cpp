// Building a terrain patch from its tile grid: the overlay shapes' triangles
// packed into GPU vertices chunk by chunk, and the vertex services the
// shapes call back.
#include <cmath>
#include <limits>

#include "core/assert.h"
#include "core/no_coverage.h"
#include "graphics/marrow7/terrain/terrain_constants.h"
#include "graphics/marrow7/terrain/terrain_overlay_shape.h"
#include "graphics/marrow7/terrain/terrain_patch.h"
#include "logger/logger.h"

namespace tvk::graphics {

namespace {

// A vertex's place in whole units from the patch's corner (its height as
// given where one is), and that place as both packed records hold it: x and
// z off by 16383 to fit their shorts.
struct PatchPlace {
    // Positions count from the border ring, so taking off one grid size puts the corner of cell 1
    // at 0: with a grid size of 512, x = 1536 becomes 1024. Floor rounds down for negative heights
    // as well, so -0.5 becomes -1. A vertex in the ring itself would come out negative, which the
    // assert rejects.
    PatchPlace(const math::Vector3T<float>& position, int gridSize, const int* heightOverride)
        : x(int(std::floor(position.x - float(gridSize)))),
          y(heightOverride != nullptr ? *heightOverride : int(std::floor(position.y))),
          z(int(std::floor(position.z - float(gridSize)))) {
        TVK_ASSERT_MSG(x >= 0 && z >= 0, "px >= 0 && pz >= 0");
    }
    // With the bias, x and z from 0 to 49150 fit a signed short: 1024 is stored as -15359, and the
    // world matrix of TerrainPatch_DE adds the 16383 back. The height has no bias and must fit
    // -32768 to 32767 as it is. Changing the bias here means changing PRECISION_OFFSET there.
    void Pack(int16_t (&out)[3]) const {
        out[0] = int16_t(x - 16383);
        out[1] = int16_t(y);
        out[2] = int16_t(z - 16383);
    }
    int x, y, z;
};

}  // namespace

TerrainPatch::TerrainPatch(int level, shared_ptr<TerrainTextureMetaMap> textureMeta, shared_ptr<GridGroups> gridGroups,
                           int gridResolution, int gridSize)
    : m_level(level),
      m_gridResolution(gridResolution),
      m_gridSize(gridSize),
      m_gridGroups(std::move(gridGroups)),
      m_textureMeta(std::move(textureMeta)) {
    // This value leaves bit 0, the shadow-caster flag, clear when the build starts.
    SetRenderFlags(2);
    ConstructFromTileData();
}

// The grid look-ups and the packing of vertices run for every corner of
// every triangle of a patch (tens of thousands a square) and decide nothing
// about the data: outside coverage tracing.
TVK_NO_COVERAGE GridGroup* TerrainPatch::GetGridGroup(int x, int z) {
    // The sign tests come before the casts to size_t, which would turn a negative index into a
    // huge one. Callers probe neighbours past the edge and count on getting null there.
    if (m_gridGroups == nullptr || x < 0 || z < 0 || size_t(x) >= m_gridGroups->size()) return nullptr;
    std::vector<GridGroup>& column = (*m_gridGroups)[size_t(x)];
    return size_t(z) < column.size() ? &column[size_t(z)] : nullptr;
}

TVK_NO_COVERAGE const GridGroup* TerrainPatch::GetGridGroup(int x, int z) const {
    return const_cast<TerrainPatch*>(this)->GetGridGroup(x, z);
}

TVK_NO_COVERAGE const GridTile* TerrainPatch::GetMainTile(int x, int z) const {
    const GridGroup* group = GetGridGroup(x, z);
    return group != nullptr ? group->GetGridTile() : nullptr;
}

// A missing tile reads as height 0, so a caller that must tell it from real ground at 0 checks
// GetMainTile first, as GetVertexNormal does.
TVK_NO_COVERAGE int32_t TerrainPatch::GetHeight(int x, int z) const {
    const GridTile* tile = GetMainTile(x, z);
    return tile != nullptr ? tile->m_height : 0;
}

// Builds in two passes: the first settles each tile's chunk id and creates the chunks, the second
// emits triangles chunk by chunk. Only cells 1 to r make ground; the cells around them are read
// just as neighbours, for normals, blending and heights.
void TerrainPatch::ConstructFromTileData() {
    const int r = m_gridResolution;
    m_localBox.Reset();
    m_vertices.clear();
    m_positions.clear();
    // Room for four triangles a tile, so r = 64 reserves 49152 vertices. It is no limit: the
    // vectors grow if the shapes give more.
    m_vertices.reserve(size_t(r) * size_t(r) * 12);
    m_positions.reserve(size_t(r) * size_t(r) * 12);
    m_faceCount = 0;
    m_renderChunks.clear();
    // Chunk 0 exists even when no tile uses it, so the map is never empty after a build.
    m_renderChunks[0] = RenderChunk();

    for (int z = 1; z <= r; ++z) {
        for (int x = 1; x <= r; ++x) {
            GridGroup* group = GetGridGroup(x, z);
            GridTile* tile = group != nullptr ? group->GetGridTile() : nullptr;
            if (tile == nullptr) continue;
            // The settled id is written back into the shared grid, where the second pass and
            // AddTriangle read it. The roof-removal id goes last because it overrides the other:
            // -1 with a roof id of 5 ends as 5, while 3 with a roof id of -1 stays 3.
            if (tile->m_renderChunkID == -1) tile->m_renderChunkID = 0;
            if (tile->m_renderChunkIDRemoveRoof != -1) tile->m_renderChunkID = tile->m_renderChunkIDRemoveRoof;
            m_renderChunks[tile->m_renderChunkID].m_tileCount++;
        }
    }

    // Every chunk id the tiles use is built, in ascending id, so each
    // chunk's vertices are contiguous.
    for (auto& [chunkID, chunk] : m_renderChunks) {
        // Taken before the chunk's first triangle is added. If the chunks before it made 100
        // triangles, this one starts at vertex 300. The same number serves both vertex arrays, as
        // they grow in step.
        chunk.m_firstVertex = int32_t(m_vertices.size());
        for (int z = 1; z <= r; ++z) {
            for (int x = 1; x <= r; ++x) {
                const GridGroup* group = GetGridGroup(x, z);
                const GridTile* tile = group != nullptr ? group->GetGridTile() : nullptr;
                if (tile == nullptr || tile->m_renderChunkID != chunkID) continue;
                if (!AddTile(*tile, group->GetGridTileOverlay(), group->GetGridTileUnderlay(), x, z)) continue;
                // Only tiles that produced triangles widen the bounds, and grid cell 1 is recorded
                // as 0.
                chunk.m_minX = std::min(chunk.m_minX, x - 1);
                chunk.m_maxX = std::max(chunk.m_maxX, x - 1);
                chunk.m_minZ = std::min(chunk.m_minZ, z - 1);
                chunk.m_maxZ = std::max(chunk.m_maxZ, z - 1);
            }
        }
    }
    CheckShadowCaster();
}

// Returns true only if the tile added at least one triangle; a tile without a shape, or whose
// shape yields none, adds nothing.
bool TerrainPatch::AddTile(const GridTile& tile, const GridTile* overlayTile, const GridTile* underlayTile, int x,
                           int z) {
    if (tile.m_shape == nullptr) return false;
    const std::vector<TerrainVertex>& shapeTriangles =
        tile.m_shape->GetTriangles(tile, overlayTile, underlayTile, x, z, *this);
    TVK_ASSERT_MSG(shapeTriangles.size() % 3 == 0, "%s", "triangles.size() % 3 == 0");
    // Drops an incomplete last triangle, so 8 vertices give 6 and the loop never reads past the
    // end.
    const size_t count = shapeTriangles.size() - shapeTriangles.size() % 3;
    if (count == 0) return false;
    for (size_t i = 0; i < count; i += 3) {
        // Works on copies: ExpandSource rewrites the sources, and the shape's own list has to stay
        // as it was.
        TerrainVertex triangle[3] = {shapeTriangles[i], shapeTriangles[i + 1], shapeTriangles[i + 2]};
        for (TerrainVertex& v : triangle) ExpandSource(v.m_source);
        AddTriangle(triangle, tile.m_renderChunkID);
    }
    return true;
}

// Fills in the atlas data of a source from its material id. A source with id -1, or a patch
// without a meta map, is left untouched.
void TerrainPatch::ExpandSource(TerrainBaseData& source) {
    if (m_textureMeta == nullptr || source.m_materialID == -1) return;
    const auto it = m_textureMeta->find(source.m_materialID);
    if (it == m_textureMeta->end()) {
        // The material comes from downloaded floor records and may be one
        // the atlas never got (an invalid one): the ground there is drawn
        // untextured, in its colour, and the id is reported once a patch.
        if (m_materialsWithoutMeta.insert(source.m_materialID).second) {
            LOG_ERROR("TerrainPatch: material %d has no texture meta, drawn without material", source.m_materialID);
        }
        source.m_materialID = -1;
        source.m_materialSettingsSlot = 0;
        source.m_hasEmissiveMap = false;
        source.m_hasSpecularMap = false;
        return;
    }
    // The cast to unsigned keeps the bits, so the later shift by 8 gives the plain high byte. Low
    // byte 3 and high byte 200 are -14333 as a signed short and 51203 here, which splits back into
    // 3 and 200.
    source.m_materialSettingsSlot = uint16_t(it->second.m_materialSettingsSlot);
    source.m_hasEmissiveMap = it->second.m_hasEmissiveMap;
    source.m_hasSpecularMap = it->second.m_hasSpecularMap;
}

TVK_NO_COVERAGE void TerrainPatch::AddTriangle(TerrainVertex* v, int32_t chunkID) {
    RenderChunk& chunk = m_renderChunks[chunkID];
    PatchFaceData face;
    // Scales are stored in steps of an eighth: 1.5 becomes 12, and 2.3 becomes 18, which reads
    // back as 2.25. The largest that fits a byte is 31.875.
    const math::Vector3T<float> textureScalesFloat(v[0].m_source.m_textureScale * 8.0f,
                                                   v[1].m_source.m_textureScale * 8.0f,
                                                   v[2].m_source.m_textureScale * 8.0f);
    constexpr float MAX_SCALE = float(std::numeric_limits<uint8_t>::max());
    TVK_ASSERT_MSG(textureScalesFloat.x <= MAX_SCALE && textureScalesFloat.y <= MAX_SCALE &&
                       textureScalesFloat.z <= MAX_SCALE,
                   "textureScalesFloat.x() <= std::numeric_limits<uint8>::max() && textureScalesFloat.y() <= "
                   "std::numeric_limits<uint8>::max() && textureScalesFloat.z() <= std::numeric_limits<uint8>::max()");
    const float scales[3] = {textureScalesFloat.x, textureScalesFloat.y, textureScalesFloat.z};
    for (int i = 0; i < 3; ++i) {
        const TerrainBaseData& s = v[i].m_source;
        face.m_slots[i] = s.m_materialSettingsSlot;
        // The clamp precedes the cast because converting a float outside the byte's range is
        // undefined in C++.
        face.m_textureScales[i] = uint8_t(std::clamp(scales[i], 0.0f, MAX_SCALE));
        face.m_emissive[i] = s.m_hasEmissiveMap;
        face.m_specular[i] = s.m_hasSpecularMap;
        face.m_whiteness[i] = s.m_whiteness;
        face.m_brightness[i] = s.m_brightness;
    }
    // Stored in the reverse of the shapes' winding.
    for (int i = 2; i >= 0; --i) {
        AddVertex(v[i], face, g_vertexTextureWeights[i]);
        AddVertexPos(v[i], nullptr);
    }
    // Both counts must rise by one for every three vertices pushed, since the renderer works out
    // its draw ranges from them.
    m_faceCount++;
    chunk.m_triangleCount++;
}

TVK_NO_COVERAGE void TerrainPatch::AddVertex(const TerrainVertex& vertex, const PatchFaceData& face,
                                             const uint8_t* weights) {
    TerrainPatchVertex out;
    PatchPlace(vertex.m_position, m_gridSize, nullptr).Pack(out.position);
    out.materialSlots01[0] = face.m_slots[0];
    out.materialSlots01[1] = face.m_slots[1];
    // The third slot goes out as two separate bytes, each in its own short, while the first two
    // stay packed.
    out.materialSlot2[0] = uint16_t(face.m_slots[2] & 0xFFu);
    out.materialSlot2[1] = uint16_t(face.m_slots[2] >> 8);
    // Maps -1 to 1 onto -127 to 127, cutting towards zero, so 0.5 becomes 63. The normal's
    // components and the fog proportion must stay within that range to fit the signed byte.
    out.normalFog[0] = int8_t(vertex.m_normal.x * 127.0f);
    out.normalFog[1] = int8_t(vertex.m_normal.y * 127.0f);
    out.normalFog[2] = int8_t(vertex.m_normal.z * 127.0f);
    out.normalFog[3] = int8_t(vertex.m_source.m_fogProportion * 127.0f);
    for (int i = 0; i < 3; ++i) out.textureScale[i] = face.m_textureScales[i];
    out.textureScale[3] = 0;
    const uint32_t colour = vertex.m_source.m_vertexColour;
    // Shifts fix the byte order on every platform: 0x11223344 is stored as 0x11, 0x22, 0x33, 0x44.
    out.colour[0] = uint8_t(colour >> 24);
    out.colour[1] = uint8_t(colour >> 16);
    out.colour[2] = uint8_t(colour >> 8);
    out.colour[3] = uint8_t(colour);
    for (int i = 0; i < 3; ++i) out.textureWeight[i] = weights[i];
    uint8_t flags = 0;
    for (int i = 0; i < 3; ++i) {
        // Keeps the upper four bits of each value, whiteness above brightness: 0xA7 and 0x5C pack
        // to 0xA5.
        out.materialProperties[i] = uint8_t((face.m_whiteness[i] & 0xF0u) | (face.m_brightness[i] >> 4));
        // Bit 0 is shared, set if any corner is emissive, while bits 1 to 3 tell which corners are
        // specular. Corner 1 emissive with corners 0 and 2 specular gives 1 + 2 + 8 = 11.
        if (face.m_emissive[i]) flags |= 1u;
        if (face.m_specular[i]) flags |= uint8_t(2u << i);
    }
    out.materialProperties[3] = flags;
    m_vertices.push_back(out);
}

TVK_NO_COVERAGE void TerrainPatch::AddVertexPos(const TerrainVertex& vertex, const int* heightOverride) {
    const PatchPlace place(vertex.m_position, m_gridSize, heightOverride);
    TerrainPatchVertexPos out;
    place.Pack(out.position);
    m_positions.push_back(out);
    // The box takes the place before the 16383 bias, so it is in patch units and needs only the
    // patch's own world transform. It has the same rounding as the vertices.
    m_localBox.AddPoint(math::Vector3T<float>(float(place.x), float(place.y), float(place.z)));
}

// Takes the slope from the heights on either side of the point, two cells apart, hence the doubled
// grid size as the upward part. With a grid size of 512 and heights of 100 at x - 1 and 356 at x +
// 1, (-256, 1024, 0) normalises to about (-0.24, 0.97, 0).
TVK_NO_COVERAGE math::Vector3T<float> TerrainPatch::GetVertexNormal(int x, int z) const {
    const int r = m_gridResolution;
    float dx = 0.0f;
    float dz = 0.0f;
    if (x <= r && GetMainTile(x - 1, z) != nullptr && GetMainTile(x + 1, z) != nullptr) {
        dx = float(GetHeight(x - 1, z) - GetHeight(x + 1, z));
    }
    if (z <= r && GetMainTile(x, z - 1) != nullptr && GetMainTile(x, z + 1) != nullptr) {
        dz = float(GetHeight(x, z - 1) - GetHeight(x, z + 1));
    }
    // The slope across the patch's own edge is flattened even where the border ring has tiles, so
    // it doesn't depend on what lies beyond. The slope along the edge is kept.
    if (x == 1 || x == r + 1) dx = 0.0f;
    if (z == 1 || z == r + 1) dz = 0.0f;
    math::Vector3T<float> normal(dx, 2.0f * float(m_gridSize), dz);
    if (normal.LengthSq() > 0.0f) normal.Normalize();
    return normal;
}

// Blends the four corner normals, with dx and dz running from -1 to 1. The weights add up to 4,
// hence the final quarter: at the centre each corner counts 0.25, and at (1, 1) only corner (x +
// 1, z + 1) counts. The result isn't normalised again, so it can be shorter than 1.
TVK_NO_COVERAGE math::Vector3T<float> TerrainPatch::GetCentreVertexNormal(int x, int z, float dx, float dz) const {
    return (GetVertexNormal(x, z) * ((1.0f - dx) * (1.0f - dz)) +
            GetVertexNormal(x + 1, z) * ((1.0f + dx) * (1.0f - dz)) +
            GetVertexNormal(x + 1, z + 1) * ((1.0f + dx) * (1.0f + dz)) +
            GetVertexNormal(x, z + 1) * ((1.0f - dx) * (1.0f + dz))) *
           0.25f;
}

void TerrainPatch::GetSharedVertex(TerrainVertex& out, int x, int z, const TerrainBaseData& source) const {
    out = TerrainVertex();
    out.m_position = math::Vector3T<float>(float(x * m_gridSize), float(GetHeight(x, z)), float(z * m_gridSize));
    out.m_normal = GetVertexNormal(x, z);
    const TerrainBaseData* chosen = &source;
    // A source that doesn't blend is used as given, without looking at the neighbours.
    if (source.m_blend) {
        // The cells meeting at the point, each naming its layer there.
        static constexpr int CELLS[4][3] = {{0, 0, 4}, {-1, -1, 6}, {0, -1, 5}, {-1, 0, 7}};
        bool first = true;
        for (const auto& cell : CELLS) {
            const GridGroup* group = GetGridGroup(x + cell[0], z + cell[1]);
            const GridTile* tile = group != nullptr ? group->GetGridTile() : nullptr;
            if (tile == nullptr || tile->m_shape == nullptr) continue;
            const TerrainBaseData* candidate = tile->m_shape->GetDominantSource(
                *tile, group->GetGridTileOverlay(), group->GetGridTileUnderlay(), cell[2], *this);
            // The winner so far is compared with each new candidate. The flag is cleared only once
            // a cell with a tile and a shape has been compared, so skipped cells don't use it up.
            chosen = TerrainConstants::GetDominantSource(first, {chosen, candidate});
            first = false;
        }
    }
    CopyVertexSource(out.m_source, *chosen);
}

void TerrainPatch::InterpolateCentreVertex(TerrainVertex& out, const GridTile&, int x, int z, float dx, float dz,
                                           const TerrainBaseData& source) const {
    // A corner without a set main tile (outside the border ring) counts
    // with weight 0.
    const GridTile* corners[4] = {GetMainTile(x, z), GetMainTile(x + 1, z), GetMainTile(x + 1, z + 1),
                                  GetMainTile(x, z + 1)};
    // In the order of the corners above. For dx = 0.5 and dz = 0 the weights are 0.5, 1.5, 1.5 and
    // 0.5.
    float weights[4] = {(1.0f - dz) * (1.0f - dx), (1.0f - dz) * (1.0f + dx), (1.0f + dz) * (1.0f + dx),
                        (1.0f - dx) * (1.0f + dz)};
    bool allSecondaryAbove = true;
    for (int i = 0; i < 4; ++i) {
        // Zeroing the weight of a missing corner must come first: the next test relies on it to
        // avoid dereferencing null.
        if (corners[i] == nullptr) weights[i] = 0.0f;
        if (weights[i] > 0.0f && corners[i]->m_secondaryHeight <= corners[i]->m_height) allSecondaryAbove = false;
    }
    float weightSum = 0.0f;
    float heightSum = 0.0f;
    float fogSum = 0.0f;
    for (int i = 0; i < 4; ++i) {
        if (corners[i] == nullptr) continue;
        const GridTile& t = *corners[i];
        // The secondary height counts only where it is the higher one, and not at all when it is
        // above the main height at every weighted corner. Main 100 and secondary 120 give 120 if
        // another such corner has its secondary at or below its main height, otherwise 100.
        const int32_t height = allSecondaryAbove ? t.m_height : std::max(t.m_height, t.m_secondaryHeight);
        weightSum += weights[i];
        heightSum += weights[i] * float(height);
        fogSum += weights[i] * t.m_source.m_fogProportion;
    }
    const float s = float(m_gridSize);
    out = TerrainVertex();
    // Maps the cell frame to patch units: with a grid size of 512 and x = 3, dx of -1, 0 and 1
    // give 1536, 1792 and 2048. Dividing by the sum of weights makes up for missing corners, and
    // with none left the height is 0.
    out.m_position = math::Vector3T<float>(s * float(x) + (s / 2.0f) * (dx + 1.0f),
                                           weightSum > 0.0f ? heightSum / weightSum : 0.0f,
                                           s * float(z) + (s / 2.0f) * (dz + 1.0f));
    out.m_normal = GetCentreVertexNormal(x, z, dx, dz);
    CopyVertexSource(out.m_source, source);
    // Set after the source is copied, so the interpolated fog replaces the source's own value.
    out.m_source.m_fogProportion = weightSum > 0.0f ? fogSum / weightSum : 0.0f;
}

}  // namespace tvk::graphics
