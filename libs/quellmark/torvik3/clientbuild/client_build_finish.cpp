// The end of a map build: blocked ground into the collision maps, every
// tile's ground lit and blended (10 x 10 sliding sums of the underlays)
// and handed to the world, the draw layers, shared normals, bridges pushed
// down and the occluders found in the candidate bits.
#include <algorithm>
#include <cmath>

#include "math/random/random.h"
#include "quellmark/torvik3/clientbuild/client_build.h"
#include "quellmark/torvik3/dash3d/model/model_unlit.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/texture/texture_provider.h"
#include "quellmark/torvik3/dash3d/render/heptar_model_lit_renderer.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/vd2lib/configdecoder/flo_type.h"
#include "quellmark/vd2lib/configdecoder/flu_type.h"
#include "quellmark/vd2lib/movement/collision_map.h"

namespace tvk::quellmark {

using configdecoder::FloType;
using configdecoder::FluType;

namespace {

using CB = ClientBuild;

constexpr uint32_t kNoMinimapColour = 0xFF000000u;
// The value is 4 | 32 | 256 | 2048, the floor bit 4 << (3 * top) for top 0 to 3, so one write
// makes a tile a floor candidate in the pass of each top level in FindOccluders.
constexpr int32_t kFloorOccluder = 0x924;

// Heights, shadows, light and occluder bits are stored with HEIGHT_SIZE as the stride, the floor
// arrays with SIZE. Passing the wrong one reads another tile's value.
int32_t Height(int32_t level, int32_t x, int32_t z) {
    return CB::Read3DArray(CB::m_groundh, CB::HEIGHT_SIZE, level, x, z);
}
int32_t Shadow(int32_t level, int32_t x, int32_t z) {
    return CB::Read3DArray(CB::m_shadow, CB::HEIGHT_SIZE, level, x, z);
}
// The light map has no level index: it holds the level LightLevel handled last.
int32_t Light(int32_t x, int32_t z) { return CB::m_lightmap[uint64_t(x * CB::HEIGHT_SIZE + z)]; }
int32_t Mapo(int32_t level, int32_t x, int32_t z) { return CB::Read3DArray(CB::m_mapo, CB::HEIGHT_SIZE, level, x, z); }
void ClearMapo(int32_t level, int32_t x, int32_t z, int32_t bits) {
    CB::Write3DArray(CB::m_mapo, CB::HEIGHT_SIZE, level, x, z, Mapo(level, x, z) & ~bits);
}

// The underlay of a tile, or null when it has none or names no type.
const FluType* Underlay(int32_t level, int32_t x, int32_t z) {
    // Stored ids are one above the type's id, which leaves 0 free to mean no underlay.
    const int32_t id = CB::Read3DArray(CB::m_floort1, CB::SIZE, level, x, z) & 0x7FF;
    return id != 0 ? FluType::List(id - 1) : nullptr;
}

// The mask turns any input into a valid index, so the hidden colour 12345678 would come out as
// entry 24910, a real colour. BuildTile therefore tests for a missing underlay before it asks for
// a minimap colour.
int32_t ColourTableEntry(int32_t hsl) {
    return int32_t(dash3d::Pix3D::GetColourTable()[size_t(hsl & 0xFFFF)]);
}

// The running sums of one tile's 10 x 10 blending window.
struct Blend {
    // Hue is divided by weight, the summed chroma, while saturation and lightness are divided by
    // count, the number of tiles with an underlay in the window.
    int32_t hue = 0, saturation = 0, lightness = 0, weight = 0, count = 0;
};

// Overwrites the shared light map for one level, so it has to run directly before that level's
// tiles are built. Without computed lighting every tile starts from a flat 82, and shadows are
// still subtracted.
void LightLevel(int32_t level, bool computeLighting) {
    const bool shadows = CB::m_applyBlobShadows || !dash3d::g_usingHeptar;
    for (int32_t x = 1; x <= 102; ++x) {
        for (int32_t z = 1; z <= 102; ++z) {
            int32_t light = 82;
            if (computeLighting) {
                const int32_t dx = Height(level, x + 1, z) - Height(level, x - 1, z);
                const int32_t dz = Height(level, x, z + 1) - Height(level, x, z - 1);
                // The 65536 is 256 squared, 256 being the two tile widths of 128 between the
                // sampled neighbours. It also keeps len at 256 or more, so the divisions below
                // can't meet a zero.
                const int32_t len = int32_t(std::sqrt(double(dx) * dx + double(dz) * dz + 65536.0));
                const int32_t nx = dx * 256 / len, ny = 65536 / len, nz = dz * 256 / len;
                // Flat ground gives the normal (0, 256, 0) and -2560 / 213 + 96 = 84. With dx =
                // 256, len is 362, nx and ny are 181 and the light drops to 46; with dx = -256 it
                // rises to 129.
                light = (-50 * nx - 10 * ny - 50 * nz) / 213 + 96;
            }
            // The tile's own shadow counts half, west and south a quarter, east and north an
            // eighth. A shadow of 50 all round takes off 25 + 12 + 12 + 6 + 6 = 61.
            if (shadows)
                light -= (Shadow(level, x - 1, z) >> 2) + (Shadow(level, x + 1, z) >> 3) + (Shadow(level, x, z - 1) >> 2) +
                         (Shadow(level, x, z + 1) >> 3) + (Shadow(level, x, z) >> 1);
            CB::m_lightmap[uint64_t(x * CB::HEIGHT_SIZE + z)] = light;
        }
    }
}

void BuildTile(dash3d::world& world, int32_t level, int32_t x, int32_t z, const Blend& blend) {
    CB::minusedlevel = std::min(CB::minusedlevel, level);
    const int32_t underlayId = CB::Read3DArray(CB::m_floort1, CB::SIZE, level, x, z) & 0x7FF;
    const int32_t overlayId = CB::Read3DArray(CB::m_floort2, CB::SIZE, level, x, z) & 0x7FF;
    if (underlayId == 0 && overlayId == 0) return;
    const int32_t hSW = Height(level, x, z), hSE = Height(level, x + 1, z);
    const int32_t hNE = Height(level, x + 1, z + 1), hNW = Height(level, x, z + 1);
    const int32_t lSW = Light(x, z), lSE = Light(x + 1, z), lNE = Light(x + 1, z + 1), lNW = Light(x, z + 1);

    int32_t hsl = -1, minimapHsl = -1;
    // Both divisors are checked, as a window can hold underlays whose chroma sums to 0. The colour
    // then stays -1, which GetUCol turns into the hidden colour.
    if (underlayId != 0 && blend.weight > 0 && blend.count > 0) {
        const int32_t hue = blend.hue * 256 / blend.weight;
        const int32_t saturation = blend.saturation / blend.count;
        // Tiles without an underlay don't darken the average: 30 tiles of lightness 40 among 70
        // bare ones give 1200 / 30 = 40.
        const int32_t lightness = blend.lightness / blend.count;
        hsl = CB::GetTable(hue, saturation, lightness);
        // The random offsets go into the minimap colours only; the scene keeps the plain hsl. Hue
        // is circular and wraps (3 - 8 becomes 251), while lightness is clamped (250 + 16 becomes
        // 255).
        minimapHsl = CB::GetTable((hue + CB::m_hueOff) & 255, saturation,
                                  std::clamp(lightness + CB::m_ligOff, 0, 255));
    }
    const FloType* overlay = overlayId != 0 ? FloType::List(overlayId - 1) : nullptr;
    const int32_t shape = CB::Read3DArray(CB::m_floors, CB::SIZE, level, x, z);
    // Only a level tile may become a floor occluder, because FindOccluders hands the world a
    // single height for it. A tile without an underlay qualifies only with shape 0, and an overlay
    // must allow occlusion.
    if (level > 0 && (underlayId != 0 || shape == 0) && (overlay == nullptr || overlay->m_occlude) && hSW == hSE &&
        hSW == hNE && hSW == hNW)
        CB::Write3DArray(CB::m_mapo, CB::HEIGHT_SIZE, level, x, z, Mapo(level, x, z) | kFloorOccluder);
    const int32_t minimapUnderlay = minimapHsl == -1 ? int32_t(kNoMinimapColour)
                                                      : ColourTableEntry(CB::GetUCol(minimapHsl, 96));
    if (overlay == nullptr) {
        // Shape 0 is kept for tiles without an overlay; the call for overlaid tiles passes shape +
        // 1.
        world.SetGround(level, x, z, 0, 0, -1, hSW, hSE, hNE, hNW, CB::GetUCol(hsl, lSW), CB::GetUCol(hsl, lSE),
                        CB::GetUCol(hsl, lNE), CB::GetUCol(hsl, lNW), 0, 0, 0, 0, minimapUnderlay,
                        int32_t(kNoMinimapColour));
        return;
    }
    auto offset = [](int32_t h, int32_t s, int32_t l) {
        return CB::GetTable((h + CB::m_hueOff) & 255, s, std::clamp(l + CB::m_ligOff, 0, 255));
    };
    int32_t overlayHsl = 0;
    int32_t minimapOverlay = int32_t(kNoMinimapColour);
    bool hidden = false;
    if (overlay->m_texture >= 0) {
        // To GetOCol -1 means textured and -2 hidden, whereas GetUCol takes -1 as hidden, so the
        // two codes can't be exchanged.
        overlayHsl = -1;
        const shared_ptr<dash3d::TextureProvider>& textures = dash3d::Pix3D::GetTextures();
        const int32_t source = textures ? textures->GetTextureColour(overlay->m_texture) : 0;
        minimapOverlay = ColourTableEntry(CB::GetOCol(source, 96));
    } else if (overlay->m_rgb == FloType::RGB_NOT_DRAWN) {
        overlayHsl = -2;
        hidden = true;
    } else {
        overlayHsl = CB::GetTable(overlay->m_hue, overlay->m_saturation, overlay->m_lightness);
        minimapOverlay =
            ColourTableEntry(CB::GetOCol(offset(overlay->m_hue, overlay->m_saturation, overlay->m_lightness), 96));
    }
    // A secondary colour replaces the minimap colour in all three cases above, so an overlay that
    // is not drawn in the scene can still show on the minimap.
    if (overlay->m_secondaryRgb != -1)
        minimapOverlay = ColourTableEntry(CB::GetOCol(
            offset(overlay->m_secondaryHue, overlay->m_secondarySaturation, overlay->m_secondaryLightness), 96));
    else if (hidden)
        minimapOverlay = int32_t(kNoMinimapColour);
    const int32_t rotation = CB::Read3DArray(CB::m_floorr, CB::SIZE, level, x, z);
    world.SetGround(level, x, z, shape + 1, rotation, overlay->m_texture, hSW, hSE, hNE, hNW, CB::GetUCol(hsl, lSW),
                    CB::GetUCol(hsl, lSE), CB::GetUCol(hsl, lNE), CB::GetUCol(hsl, lNW), CB::GetOCol(overlayHsl, lSW),
                    CB::GetOCol(overlayHsl, lSE), CB::GetOCol(overlayHsl, lNE), CB::GetOCol(overlayHsl, lNW),
                    minimapUnderlay, minimapOverlay);
}

// Per-row sums of columns x - 4 to x + 5 slide east; within each column a
// 10-row sum slides north, so each tile's average costs a few additions.
void BlendAndBuildLevel(dash3d::world& world, int32_t level) {
    for (auto* a : {&CB::m_huetot, &CB::m_sattot, &CB::m_ligtot, &CB::m_comtot, &CB::m_tot})
        std::fill(a->begin(), a->end(), 0);
    // Adding and removing go through the same code with opposite signs, so a column leaves exactly
    // what it brought, provided the floor arrays don't change during the pass. Columns outside the
    // area are skipped in both directions.
    auto addColumn = [level](int32_t column, int32_t sign) {
        if (column < 0 || column >= CB::SIZE) return;
        for (int32_t z = 0; z < CB::SIZE; ++z) {
            const FluType* u = Underlay(level, column, z);
            if (u == nullptr) continue;
            CB::m_huetot[uint64_t(z)] += sign * u->m_weightedHue;
            CB::m_sattot[uint64_t(z)] += sign * u->m_saturation;
            CB::m_ligtot[uint64_t(z)] += sign * u->m_lightness;
            CB::m_comtot[uint64_t(z)] += sign * u->m_chroma;
            CB::m_tot[uint64_t(z)] += sign;
        }
    };
    auto addRow = [](Blend& b, int32_t row, int32_t sign) {
        if (row < 0 || row >= CB::SIZE) return;
        b.hue += sign * CB::m_huetot[uint64_t(row)];
        b.saturation += sign * CB::m_sattot[uint64_t(row)];
        b.lightness += sign * CB::m_ligtot[uint64_t(row)];
        b.weight += sign * CB::m_comtot[uint64_t(row)];
        b.count += sign * CB::m_tot[uint64_t(row)];
    };
    // Starting at -5 lets column 0 enter first. At x = 1 the window covers columns -3 to 6, of
    // which 0 to 6 exist; the smaller count makes up for the missing ones.
    for (int32_t x = -5; x < CB::SIZE + 5; ++x) {
        addColumn(x + 5, 1);
        addColumn(x - 5, -1);
        // The test has to follow the two addColumn calls: border columns build no tiles, but their
        // underlays still belong in the sums of the columns beside them.
        if (x < 1 || x > 102) continue;
        Blend blend;
        for (int32_t zz = 0; zz < CB::SIZE + 10; ++zz) {
            addRow(blend, zz, 1);
            addRow(blend, zz - 10, -1);
            // After row zz is added and row zz - 10 removed, the window holds zz - 9 to zz, which
            // is z - 4 to z + 5 for this z.
            const int32_t z = zz - 5;
            if (z >= 1 && z <= 102) BuildTile(world, level, x, z, blend);
        }
    }
}

// A run of wall candidates through (x, z) on level s, along z or along x,
// grown over the levels up to top that share it whole; 8 tiles of run and
// levels together make an occluder of top, whose bits are then cleared.
void WallRun(dash3d::world& world, int32_t top, int32_t s, int32_t x, int32_t z, int32_t bit, bool alongZ) {
    constexpr int32_t kLast = CB::HEIGHT_SIZE - 1;
    auto at = [&](int32_t l, int32_t i) { return alongZ ? Mapo(l, x, i) : Mapo(l, i, z); };
    int32_t lo = alongZ ? z : x, hi = lo, minLevel = s, maxLevel = s;
    while (lo > 0 && (at(s, lo - 1) & bit)) --lo;
    while (hi < kLast && (at(s, hi + 1) & bit)) ++hi;
    // A level joins only if it has the bit on every tile of the run, so the occluder is a full
    // rectangle without gaps.
    auto runHas = [&](int32_t l) {
        for (int32_t i = lo; i <= hi; ++i)
            if (!(at(l, i) & bit)) return false;
        return true;
    };
    while (minLevel > 0 && runHas(minLevel - 1)) --minLevel;
    while (maxLevel < top && runHas(maxLevel + 1)) ++maxLevel;
    // Four tiles on two levels are enough, seven on one level are not. A rejected run keeps its
    // bits, so it may still be part of a run found from another tile or level.
    if ((hi - lo + 1) * (maxLevel - minLevel + 1) < 8) return;
    const int32_t cornerX = alongZ ? x : lo, cornerZ = alongZ ? lo : z;
    // Smaller y is higher up: the wall reaches from the lowest level's ground to 240 above the
    // highest's. With heights 0 and -240 on levels 0 and 1 that is 0 to -480. The height at the
    // run's low end stands for its whole length.
    const int32_t minY = Height(maxLevel, cornerX, cornerZ) - 240, maxY = Height(minLevel, cornerX, cornerZ);
    // The rectangle has no thickness across the run, and 128 is added to reach the far edge of the
    // last tile: tiles 10 to 17 span 1280 to 2304.
    if (alongZ)
        world.SetOcclude(top, 1, x * 128, x * 128, lo * 128, hi * 128 + 128, minY, maxY);
    else
        world.SetOcclude(top, 2, lo * 128, hi * 128 + 128, z * 128, z * 128, minY, maxY);
    // Clearing keeps the remaining tiles of this wall from producing the same occluder again. Only
    // this top's bit goes, so the wall can still serve a higher top.
    for (int32_t l = minLevel; l <= maxLevel; ++l)
        for (int32_t i = lo; i <= hi; ++i) ClearMapo(l, alongZ ? x : i, alongZ ? i : z, bit);
}

// Runs of wall and floor candidate bits become the world's occluders.
void FindOccluders(dash3d::world& world) {
    constexpr int32_t kLast = CB::HEIGHT_SIZE - 1;  // 104
    for (int32_t top = 0; top < CB::LEVELS; ++top) {
        // Each top level owns three bits: for top 2 they are 64 (wall along z), 128 (wall along x)
        // and 256 (floor).
        const int32_t alongZ = 1 << (3 * top), alongX = 2 << (3 * top), floor = 4 << (3 * top);
        for (int32_t s = 0; s <= top; ++s) {
            for (int32_t z = 0; z <= kLast; ++z) {
                for (int32_t x = 0; x <= kLast; ++x) {
                    if (Mapo(s, x, z) & alongZ) WallRun(world, top, s, x, z, alongZ, true);
                    if (Mapo(s, x, z) & alongX) WallRun(world, top, s, x, z, alongX, false);
                    if (Mapo(s, x, z) & floor) {
                        // The rectangle grows along z first and then by whole columns in x, so it
                        // depends on the starting tile and need not be the largest. Unlike walls,
                        // floors stay on level s.
                        int32_t minZ = z, maxZ = z, minX = x, maxX = x;
                        while (minZ > 0 && (Mapo(s, x, minZ - 1) & floor)) --minZ;
                        while (maxZ < kLast && (Mapo(s, x, maxZ + 1) & floor)) ++maxZ;
                        auto columnHas = [&](int32_t column) {
                            for (int32_t i = minZ; i <= maxZ; ++i)
                                if (!(Mapo(s, column, i) & floor)) return false;
                            return true;
                        };
                        while (minX > 0 && columnHas(minX - 1)) --minX;
                        while (maxX < kLast && columnHas(maxX + 1)) ++maxX;
                        if ((maxX - minX + 1) * (maxZ - minZ + 1) >= 4) {
                            // Tiles flagged by BuildTile are flat and neighbours share corners, so
                            // the height of one corner holds for all of them.
                            const int32_t h = Height(s, minX, minZ);
                            world.SetOcclude(top, 4, minX * 128, maxX * 128 + 128, minZ * 128, maxZ * 128 + 128, h, h);
                            for (int32_t i = minX; i <= maxX; ++i)
                                for (int32_t j = minZ; j <= maxZ; ++j) ClearMapo(s, i, j, floor);
                        }
                    }
                }
            }
        }
    }
}

}  // namespace

void ClientBuild::FinishBuild(dash3d::world& world, movement::CollisionMap* const* collisionMaps,
                              bool computeLighting) {
    for (int32_t level = 0; level < LEVELS; ++level) {
        for (int32_t x = 0; x < SIZE; ++x) {
            for (int32_t z = 0; z < SIZE; ++z) {
                if ((Read3DArray(m_mapl, SIZE, level, x, z) & MAPL_BLOCKED) == 0) continue;
                // On a bridge tile the blocked mark belongs one level down: level 1 blocks map 0,
                // and level 0 gives -1 and is dropped.
                const int32_t target = IsBridge(x, z) ? level - 1 : level;
                if (target >= 0 && collisionMaps && collisionMaps[target]) collisionMaps[target]->BlockGround(x, z);
            }
        }
    }
    // The clamps below can't yield 1000, so it marks offsets that have not been drawn yet. Later
    // builds drift from the previous values instead of drawing afresh.
    if (m_hueOff == 1000) {
        m_hueOff = math::Rand(17) - 8;
        m_ligOff = math::Rand(33) - 16;
    }
    m_hueOff = std::clamp(m_hueOff + math::Rand(5) - 2, -8, 8);
    m_ligOff = std::clamp(m_ligOff + math::Rand(5) - 2, -16, 16);
    for (int32_t level = 0; level < LEVELS; ++level) {
        // Light comes before the tiles of the same level, as BuildTile would otherwise read the
        // previous level's light.
        LightLevel(level, computeLighting);
        BlendAndBuildLevel(world, level);
        for (int32_t x = 1; x <= 102; ++x)
            for (int32_t z = 1; z <= 102; ++z) world.SetLayer(level, x, z, VisLevel(level, x, z));
    }
    // This is the same light direction as the -50, -10, -50 in LightLevel; change them together or
    // models and ground are lit from different sides.
    world.ShareLight(-50, -10, -50);
    // Bridges are moved only after ground and layers are set on every level, since those calls
    // address tiles by their level before the move.
    for (int32_t x = 0; x < SIZE; ++x)
        for (int32_t z = 0; z < SIZE; ++z)
            if (IsBridge(x, z)) world.PushDown(x, z);
    // Needs the floor bits BuildTile sets on all levels, and uses up the candidate bits of each
    // occluder it makes.
    FindOccluders(world);
    // The version-7 engine is handed the static scene once, as a frame of
    // its own, before the game draws any.
    if (dash3d::g_usingHeptar && dash3d::world::m_modelLitRendererMw7 != nullptr) {
        world.RenderMw7(0, 1, 0, 0, 0, 1);
        dash3d::world::m_modelLitRendererMw7->OnFinishRebuild();
    }
}

}  // namespace tvk::quellmark
