/*
 * Walks a built scene tile by tile and turns its ground into triangle lists, grouped by map square
 * and layer, for the render side to pick up. HandleRebuild allocates the result, RebuildTerrain
 * picks the map squares, RebuildSquare walks their tiles and CollectGroundData writes the faces.
 * The texture ids gathered on the way decide which sprite images HandleRebuild fetches, so the
 * images must come after the terrain. A vertex colour takes one of three routes: a grey for
 * textured faces, a mean over the tiles that meet there where blending applies, else the colour
 * table.
 */
#include "quellmark/torvik3/dash3d/terrain/map_rebuild_handler.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "math/colour/marrow_colour.h"
#include "quellmark/quellrendercore/render_state.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/texture/texture.h"
#include "quellmark/torvik3/dash3d/texture/texture_provider.h"
#include "quellmark/torvik3/dash3d/world/ground.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::heptar {

using dash3d::Ground;
using dash3d::QuickGround;
using dash3d::Square;
using dash3d::world;
using math::Vector3T;
using math::Vector4T;

// Static, so a change holds for every later rebuild and for single-square collections alike, until
// it is set again.
bool MapRebuildHandler_LogicThread::m_blendTerrain = true;

namespace {

// Marks ground that gives no faces: tested on a plain tile's south-west colour and on a shaped
// face's first colour. It needs more than 16 bits, so no 16-bit colour can equal it.
constexpr int32_t kHidden = 12345678;

// Integer square root, rounded down; zero and negative input give 0. The double result can be off
// by one for large values, so the two loops move it until r * r <= v < (r + 1) * (r + 1).
int64_t ISqrt(int64_t v) {
    if (v <= 0) return 0;
    int64_t r = int64_t(std::sqrt(double(v)));
    while (r * r > v) --r;
    while ((r + 1) * (r + 1) <= v) ++r;
    return r;
}

// The sum of two normals brought to about 256 long.
std::array<int32_t, 3> ScaledTo256(int64_t x, int64_t y, int64_t z) {
    const int64_t len = ISqrt(x * x + y * y + z * z);
    // Normals that cancel out have no direction; returning zero here also avoids dividing by zero.
    if (len == 0) return {0, 0, 0};
    return {int32_t(x * 256 / len), int32_t(y * 256 / len), int32_t(z * 256 / len)};
}

// Heights belong to tile corners, so x and z may equal the scene size: 104 tiles have corners 0 to
// 104. Clamping lets CalculatePointNormal ask for neighbours one step outside the grid.
int32_t Height(const world& scene, int32_t level, int32_t x, int32_t z) {
    level = std::clamp(level, 0, scene.GetLevels() - 1);
    return scene.GetGroundHeight(level, std::clamp(x, 0, scene.GetSizeX()), std::clamp(z, 0, scene.GetSizeZ()));
}

// Looks the colour up and moves it from 0xRRGGBB to 0xRRGGBBAA with full alpha: 0x102030 becomes
// 0x102030FF. An index outside the table gives opaque black, 0x000000FF.
uint32_t TableColour(int32_t colour) {
    const auto& table = dash3d::Pix3D::GetColourTable();
    const uint32_t rgb = colour >= 0 && size_t(colour) < table.size() ? table[size_t(colour)] : 0;
    return rgb * 256 + 255;
}

// Packs x, y, z, w from the highest byte down to the lowest. The fraction is cut off, not rounded,
// so 0.5 becomes 127; the clamp comes first because converting an out-of-range float to a byte is
// undefined.
uint32_t Pack(const Vector4T<float>& c) {
    auto channel = [](float v) { return uint32_t(uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return channel(c.x) << 24 | channel(c.y) << 16 | channel(c.z) << 8 | channel(c.w);
}

// Adds one corner's colour to a running sum of channels in 0 to 1. Alpha comes from the top byte
// of the converted colour, not from a fixed 255, so a blended colour need not be opaque. The count
// must rise with the sum, as the caller divides by it.
void AddHsl(int32_t hsl, Vector4T<float>& sum, int32_t& count) {
    const uint32_t rgb = math::MarrowColour::HSLToRGB(uint16_t(hsl));
    sum.x += float((rgb >> 16) & 0xFF) / 255.0f;
    sum.y += float((rgb >> 8) & 0xFF) / 255.0f;
    sum.z += float(rgb & 0xFF) / 255.0f;
    sum.w += float((rgb >> 24) & 0xFF) / 255.0f;
    ++count;
}

// Every square at the tile, then those pushed down under it by bridges.
template <class Fn>
void ForSquareAndBelow(const Square* s, Fn&& fn) {
    for (; s != nullptr; s = s->m_bridge.get()) fn(*s);
}

}  // namespace

bool MapRebuildHandler_LogicThread::IsQuickGroundBlendable(const QuickGround& ground) {
    return m_blendTerrain && !ground.m_overlay && ground.m_texture == -1;
}

// An empty texture list means the whole ground is untextured. With a non-empty list, a face past
// its end does not count as blendable, though CollectGroundData still gives it texture -1; it then
// takes its colour from the table.
bool MapRebuildHandler_LogicThread::IsGroundBlendable(const Ground& ground, int32_t face) {
    if (!m_blendTerrain || ground.IsOverlay(face)) return false;
    return ground.m_faceTexture.empty() ||
           (size_t(face) < ground.m_faceTexture.size() && ground.m_faceTexture[size_t(face)] == -1);
}

// Values 0 to 127 double without loss, so 40 gives 80 in all three channels; 128 would wrap round
// to 0.
uint32_t MapRebuildHandler_LogicThread::RGBAFromLightness(int32_t value) {
    const uint32_t c = uint8_t(2 * value);
    return c << 24 | c << 16 | c << 8 | 255;
}

// Adds what one square contributes at a scene position, which must be free of the render offsets
// and use the classic, not negated, height. Plain ground is matched by x and z alone, shaped
// ground by the exact height as well.
void MapRebuildHandler_LogicThread::SumVertexGroundColours(const Square& square, const Vector3T<int32_t>& position,
                                                           Vector4T<float>& sum, int32_t& count) {
    if (const QuickGround* q = square.m_quickGround.get()) {
        if (!IsQuickGroundBlendable(*q)) return;
        const int32_t x0 = square.m_x * 128, z0 = square.m_z * 128;
        const std::array<std::array<int32_t, 3>, 4> corners = {{{x0, z0, q->m_colourSW},
                                                                {x0 + 128, z0, q->m_colourSE},
                                                                {x0 + 128, z0 + 128, q->m_colourNE},
                                                                {x0, z0 + 128, q->m_colourNW}}};
        for (const auto& [cx, cz, colour] : corners) {
            if (cx != position.x || cz != position.z) continue;
            AddHsl(colour, sum, count);
            // The four corners lie at different places, so no second one can match.
            return;
        }
        return;
    }
    const Ground* g = square.m_ground.get();
    if (g == nullptr) return;
    TVK_ASSERT_MSG(g->m_point1.size() == g->m_point2.size(), "ground.m_point1.size() == ground.m_point2.size()");
    TVK_ASSERT_MSG(g->m_point2.size() == g->m_point3.size(), "ground.m_point2.size() == ground.m_point3.size()");
    const size_t faces = std::min({g->m_point1.size(), g->m_point2.size(), g->m_point3.size(), g->m_colour1.size(),
                                   g->m_colour2.size(), g->m_colour3.size()});
    auto at = [&](int32_t v) {
        return v >= 0 && size_t(v) < g->m_vertexX.size() && g->m_vertexX[size_t(v)] == position.x &&
               g->m_vertexY[size_t(v)] == position.y && g->m_vertexZ[size_t(v)] == position.z;
    };
    // Every blendable face that touches the position adds its own colour, so a vertex shared by
    // three faces of one square weighs three times in the mean.
    for (size_t f = 0; f < faces; ++f) {
        if (!IsGroundBlendable(*g, int32_t(f))) continue;
        if (at(g->m_point1[f])) AddHsl(g->m_colour1[f], sum, count);
        if (at(g->m_point2[f])) AddHsl(g->m_colour2[f], sum, count);
        if (at(g->m_point3[f])) AddHsl(g->m_colour3[f], sum, count);
    }
}

Vector4T<float> MapRebuildHandler_LogicThread::GetInterpolatedGroundColour(const world& scene, int32_t level,
                                                                          int32_t heightLevel,
                                                                          const Vector3T<int32_t>& position) {
    Vector4T<float> sum(0.0f, 0.0f, 0.0f, 0.0f);
    int32_t count = 0;
    // A position on a tile border takes in the tiles on both sides, one inside a tile just its
    // own: x = 1408 gives tiles 10 and 11, x = 1400 gives 10 alone. At x = 0 the division -1 / 128
    // truncates to 0, so tile -1 is not asked for.
    for (int32_t tx = (position.x - 1) / 128; tx <= position.x / 128; ++tx) {
        for (int32_t tz = (position.z - 1) / 128; tz <= position.z / 128; ++tz) {
            const shared_ptr<Square> top = scene.GetSquare(level, tx, tz);
            ForSquareAndBelow(top.get(), [&](const Square& s) {
                // Squares stacked at one tile can take their heights from different levels; this
                // test keeps a bridge's ground from mixing with the ground below it.
                if (s.m_groundLevel == heightLevel) SumVertexGroundColours(s, position, sum, count);
            });
        }
    }
    // With no match the sum stays zero, which packs to transparent black, and the division by zero
    // is avoided.
    if (count > 0) sum = sum * (1.0f / float(count));
    return sum;
}

uint32_t MapRebuildHandler_LogicThread::GetPackedInterpolatedGroundColour(const world& scene, int32_t level,
                                                                          int32_t heightLevel,
                                                                          const Vector3T<int32_t>& position) {
    return Pack(GetInterpolatedGroundColour(scene, level, heightLevel, position));
}

// Takes the height difference across two tiles, 256 units, in each direction, so (dx, 256, dz) is
// the unscaled normal. No sign change is needed because terrain y is the negated height. With dx =
// 256 and dz = 0 the length is 362, giving (181, 181, 0).
void CalculatePointNormal(std::array<int32_t, 3>& out, int32_t level, int32_t x, int32_t z, const world& scene) {
    const int64_t dx = Height(scene, level, x + 1, z) - Height(scene, level, x - 1, z);
    const int64_t dz = Height(scene, level, x, z + 1) - Height(scene, level, x, z - 1);
    // 65536 is 256 squared, the upward part, which also keeps the length at 256 or more.
    const int64_t len = std::max<int64_t>(ISqrt(dx * dx + dz * dz + 65536), 1);
    out = {int32_t(dx * 256 / len), int32_t(65536 / len), int32_t(dz * 256 / len)};
}

void InterpolateNormal(std::array<int32_t, 3>& out, bool alongZ, int32_t coordinate, const TerrainVertex& a,
                       const TerrainVertex& b) {
    const int32_t ca = alongZ ? a.m_position.z : a.m_position.x;
    const int32_t cb = alongZ ? b.m_position.z : b.m_position.x;
    // Exact matches come first, so a vertex on a tile corner gets the same normal as the
    // neighbouring tile's corner and no lighting seam shows.
    if (coordinate == ca) {
        out = a.m_normal;
    } else if (coordinate == cb) {
        out = b.m_normal;
    } else {
        out = ScaledTo256(int64_t(a.m_normal[0]) + b.m_normal[0], int64_t(a.m_normal[1]) + b.m_normal[1],
                          int64_t(a.m_normal[2]) + b.m_normal[2]);
    }
}

// Works out positions and normals for the four tile corners first, then takes the plain or the
// shaped path. Plain ground wins if both are present. Colours are looked up in scene coordinates,
// while the stored positions carry the offsets and a negated y.
void MapRebuildHandler_LogicThread::CollectGroundData(const Square& square, const world& scene,
                                                      TextureIdSet& textureIds, BuildTerrainResultLevel& result,
                                                      int32_t offsetX, int32_t offsetZ) {
    const QuickGround* q = square.m_quickGround.get();
    const Ground* g = square.m_ground.get();
    if (q == nullptr && g == nullptr) return;
    const int32_t level = square.m_level, heightLevel = square.m_groundLevel;
    const int32_t tx = square.m_x, tz = square.m_z;
    const int32_t X = tx * 128 + offsetX, Z = tz * 128 + offsetZ;

    // South-west, south-east, north-east, north-west.
    std::array<TerrainVertex, 4> corner;
    const std::array<std::array<int32_t, 2>, 4> steps = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    for (size_t i = 0; i < 4; ++i) {
        const int32_t cx = tx + steps[i][0], cz = tz + steps[i][1];
        corner[i].m_position = {X + steps[i][0] * 128, -Height(scene, heightLevel, cx, cz), Z + steps[i][1] * 128};
        CalculatePointNormal(corner[i].m_normal, heightLevel, cx, cz, scene);
    }

    if (q != nullptr) {
        // Leaves before the texture id and the tile count are touched, so a hidden tile leaves no
        // trace in the result.
        if (q->m_colourSW == kHidden) return;
        const std::array<int32_t, 4> colours = {q->m_colourSW, q->m_colourSE, q->m_colourNE, q->m_colourNW};
        for (size_t i = 0; i < 4; ++i) {
            if (q->m_texture != -1) {
                corner[i].m_colour = RGBAFromLightness(colours[i]);
            } else if (IsQuickGroundBlendable(*q)) {
                // Built from tile numbers without the offsets, and with y negated back to the
                // classic height, because the blend compares against unshifted scene data.
                const Vector3T<int32_t> scenePos((tx + steps[i][0]) * 128, -corner[i].m_position.y,
                                                 (tz + steps[i][1]) * 128);
                corner[i].m_colour = GetPackedInterpolatedGroundColour(scene, level, heightLevel, scenePos);
            } else {
                corner[i].m_colour = TableColour(colours[i]);
            }
        }
        // An untextured tile records -1 here, which HandleRebuild has to skip when it looks up
        // textures.
        textureIds.insert(q->m_texture);
        ++result.GetChunk().m_tileCount;
        // The tile is split along its north-west to south-east diagonal, and both triangles wind
        // the same way.
        result.m_faces.push_back({{corner[2], corner[1], corner[3]}, q->m_texture});
        result.m_faces.push_back({{corner[0], corner[3], corner[1]}, q->m_texture});
        return;
    }

    for (int32_t t : g->m_faceTexture) textureIds.insert(t);
    const size_t vertices = std::min({g->m_vertexX.size(), g->m_vertexY.size(), g->m_vertexZ.size()});
    std::vector<TerrainVertex> v(vertices);
    for (size_t i = 0; i < vertices; ++i) {
        TerrainVertex& out = v[i];
        out.m_position = {g->m_vertexX[i] + offsetX, -g->m_vertexY[i], g->m_vertexZ[i] + offsetZ};
        const int32_t px = out.m_position.x, pz = out.m_position.z;
        // The edges are tested west, east, south, north. A tile corner lies on two edges, but
        // either would give that corner's own normal, so the order does not change the result.
        if (px == corner[0].m_position.x) {
            InterpolateNormal(out.m_normal, true, pz, corner[0], corner[3]);
        } else if (px == corner[1].m_position.x) {
            InterpolateNormal(out.m_normal, true, pz, corner[1], corner[2]);
        } else if (pz == corner[0].m_position.z) {
            InterpolateNormal(out.m_normal, false, px, corner[0], corner[1]);
        } else if (pz == corner[2].m_position.z) {
            InterpolateNormal(out.m_normal, false, px, corner[2], corner[3]);
        } else {
            // A vertex inside the tile takes the direction of the four corner normals added
            // together, wherever it lies.
            int64_t s[3] = {0, 0, 0};
            for (const TerrainVertex& c : corner)
                for (size_t k = 0; k < 3; ++k) s[k] += c.m_normal[k];
            out.m_normal = ScaledTo256(s[0], s[1], s[2]);
        }
    }
    // Outside data: corner lists that do not hold together give no faces
    // past the shortest, and an index past the vertices skips its face.
    const size_t faces = std::min({g->m_point1.size(), g->m_point2.size(), g->m_point3.size(), g->m_colour1.size(),
                                   g->m_colour2.size(), g->m_colour3.size()});
    for (size_t f = 0; f < faces; ++f) {
        if (g->m_colour1[f] == kHidden) continue;
        // Negating y mirrors the ground and so turns each face's winding round; taking the corners
        // as A, C, B turns it back. The colours are swapped in the same way to stay with their
        // points.
        const std::array<int32_t, 3> points = {g->m_point1[f], g->m_point3[f], g->m_point2[f]};
        const std::array<int32_t, 3> colours = {g->m_colour1[f], g->m_colour3[f], g->m_colour2[f]};
        if (std::any_of(points.begin(), points.end(), [&](int32_t p) { return p < 0 || size_t(p) >= vertices; }))
            continue;
        TerrainFace face;
        face.m_texture = g->m_faceTexture.empty() || f >= g->m_faceTexture.size() ? -1 : g->m_faceTexture[f];
        for (size_t c = 0; c < 3; ++c) {
            const size_t p = size_t(points[c]);
            TerrainVertex& out = face.m_vertices[c];
            out = v[p];
            if (face.m_texture != -1) {
                out.m_colour = RGBAFromLightness(colours[c]);
            } else if (IsGroundBlendable(*g, int32_t(f))) {
                const Vector3T<int32_t> scenePos(g->m_vertexX[p], g->m_vertexY[p], g->m_vertexZ[p]);
                out.m_colour = GetPackedInterpolatedGroundColour(scene, level, heightLevel, scenePos);
            } else {
                out.m_colour = TableColour(colours[c]);
            }
        }
        result.m_faces.push_back(face);
    }
    // A shaped square counts once, even when some or all of its faces were skipped.
    ++result.GetChunk().m_tileCount;
}

void MapRebuildHandler_LogicThread::HandleRebuild(const world& scene, const vd2lib::CoordGrid& root,
                                                  torvik3::Cask& sprites, RenderState& renderState) {
    // The render state owns the result from two lines below, before it is filled. This plain
    // pointer stays in use until the end, so nothing may take or replace the stored result before
    // the function returns.
    auto* results = new MapRebuildResults();
    results->m_root = root;
    // A result the render side has not taken yet is replaced (and freed).
    renderState.m_mapRebuildResults = RenderState::MapRebuildResultsPtr(results, &MapRebuildHandler::DeleteRebuildResults);
    RebuildTerrain(scene, root, *results);

    // A set, so an image used by several textures is fetched once.
    std::unordered_set<int32_t> images;
    const shared_ptr<dash3d::TextureProvider>& textures = dash3d::Pix3D::GetTextures();
    for (int32_t id : results->m_textureIds) {
        if (id == -1 || !textures) continue;
        const shared_ptr<dash3d::Texture> texture = textures->GetTexture(id);
        if (!texture) continue;
        for (int32_t image : texture->m_spriteIds) images.insert(image);
    }
    for (int32_t image : images) {
        torvik3::CaskPacketPtr packet;
        const torvik3::CaskStatus e = sprites.GetFile(packet, image);
        // The main load waits for every texture image before a map is built.
        TVK_ASSERT_MSG(e == torvik3::StatusReady(), "e == DataStatus::READY");
        if (e == torvik3::StatusReady() && packet) results->m_textureImages.emplace(image, packet);
    }
}

void MapRebuildHandler_LogicThread::RebuildTerrain(const world& scene, const vd2lib::CoordGrid& root,
                                                   MapRebuildResults& results) {
    // A map square is 64 tiles wide, hence the shift by 6. The last square is included even if the
    // scene just touches it: root 3224 ends at 3328, which gives squares 50 to 52, with nothing in
    // 52.
    const int32_t firstX = root.GetX() >> 6, lastX = (root.GetX() + BUILD_SIZE) >> 6;
    const int32_t firstZ = root.GetZ() >> 6, lastZ = (root.GetZ() + BUILD_SIZE) >> 6;
    for (int32_t msx = firstX; msx <= lastX; ++msx) {
        for (int32_t msz = firstZ; msz <= lastZ; ++msz) {
            MapRebuildSquare square;
            square.m_root = root;
            square.m_mapSquareX = msx;
            square.m_mapSquareZ = msz;
            RebuildSquare(scene, square, results.m_textureIds);
            results.m_squares.push_back(std::move(square));
        }
    }
}

void MapRebuildHandler_LogicThread::RebuildSquare(const world& scene, MapRebuildSquare& square,
                                                  TextureIdSet& textureIds) {
    int32_t x0 = square.m_mapSquareX * 64 - square.m_root.GetX(), z0 = square.m_mapSquareZ * 64 - square.m_root.GetZ();
    int32_t x1 = x0 + 64, z1 = z0 + 64;
    // Must be worked out before x0 and z0 are clamped, since it measures from the map square's
    // true corner. With root 3224 and square 50, x0 is -24 and dx is 3072, so scene tile 0 lands
    // at 24 * 128.
    const int32_t dx = -128 * x0, dz = -128 * z0;
    x0 = std::max(x0, 0);
    z0 = std::max(z0, 0);
    // A square wholly past the scene ends up with x0 equal to x1, so its loops do not run, yet it
    // still gets its empty levels.
    x1 = std::min(x1, BUILD_SIZE);
    z1 = std::min(z1, BUILD_SIZE);
    for (shared_ptr<BuildTerrainResultLevel>& level : square.m_levels) level = BuildTerrainResultLevelPool::MakeShared();
    for (int32_t x = x0; x < x1; ++x) {
        for (int32_t z = z0; z < z1; ++z) {
            for (int32_t level = 0; level < scene.GetLevels() && level < 4; ++level) {
                const shared_ptr<Square> top = scene.GetSquare(level, x, z);
                ForSquareAndBelow(top.get(), [&](const Square& s) {
                    // Faces are filed by the square's layer, not by the level being walked, so
                    // ground found under a bridge can go to another list than the bridge itself.
                    // The mask keeps the index in 0 to 3.
                    BuildTerrainResultLevel& result = *square.m_levels[size_t(s.m_layer & 3)];
                    CollectGroundData(s, scene, textureIds, result, dx, dz);
                });
            }
        }
    }
    // Most levels hold little or nothing: give back what was reserved.
    for (shared_ptr<BuildTerrainResultLevel>& level : square.m_levels) {
        if (level->m_vertices.size() <= 255) level->m_vertices.shrink_to_fit();
        if (level->m_positions.size() <= 255) level->m_positions.shrink_to_fit();
        if (level->m_faces.size() <= 127) level->m_faces.shrink_to_fit();
        // Set once the walk is over, because squares from different levels may add to the same
        // list.
        level->GetChunk().m_triangleCount = int32_t(level->m_faces.size());
    }
}

}  // namespace tvk::quellmark::heptar
