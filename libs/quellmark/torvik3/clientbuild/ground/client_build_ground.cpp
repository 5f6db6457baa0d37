/*
 * Owns the static ground arrays that a map build fills, and answers height and settings queries
 * from them. Init zeroes the arrays before a build, and Quit empties only some of them, so heights
 * and tile settings can still be queried afterwards. Fine positions have 128 units to a tile: the
 * upper bits select the tile and the low seven the place inside it. PerformHillSkew uses the same
 * heights to bend a model's vertices to the ground.
 */
#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"

#include <cstring>
#include <type_traits>

#include "core/assert.h"

namespace tvk::quellmark {

// Allocated from the start so that height and settings queries answer (flat
// ground, no settings) before the first build.
Array<int32_t> ClientBuildGround::m_groundh(VERTEX_ENTRIES);
Array<int8_t> ClientBuildGround::m_mapl(TILE_ENTRIES);
Array<int8_t> ClientBuildGround::m_shadow(VERTEX_ENTRIES);
Array<int32_t> ClientBuildGround::m_mapo(VERTEX_ENTRIES);
Array<int16_t> ClientBuildGround::m_floort1(TILE_ENTRIES);
Array<int16_t> ClientBuildGround::m_floort2(TILE_ENTRIES);
Array<int8_t> ClientBuildGround::m_floors(TILE_ENTRIES);
Array<int8_t> ClientBuildGround::m_floorr(TILE_ENTRIES);
Array<std::array<float, 4>> ClientBuildGround::m_skyboxColour(VERTEX_ENTRIES);
Array<int32_t> ClientBuildGround::m_fogStartDistance(VERTEX_ENTRIES);
Array<int32_t> ClientBuildGround::m_fogIntensity(VERTEX_ENTRIES);
Array<int32_t> ClientBuildGround::m_lightmap(LIGHTMAP_ENTRIES);
Array<int32_t> ClientBuildGround::m_huetot(SIZE);
Array<int32_t> ClientBuildGround::m_sattot(SIZE);
Array<int32_t> ClientBuildGround::m_ligtot(SIZE);
Array<int32_t> ClientBuildGround::m_comtot(SIZE);
Array<int32_t> ClientBuildGround::m_tot(SIZE);
int32_t ClientBuildGround::minusedlevel = 99;
int32_t ClientBuildGround::m_hueOff = 1000;
int32_t ClientBuildGround::m_ligOff = 1000;
bool ClientBuildGround::m_applyBlobShadows = true;

namespace {

// Every build starts from zeroed arrays. Arrays of the right size are
// cleared in place rather than made anew: a build's arrays are a few
// megabytes, and allocating them again costs more than clearing them.
template <class T>
void Zeroed(Array<T>& array, uint64_t entries) {
    // An array that Quit emptied has the wrong size here and is allocated again.
    if (array.size() != entries) {
        array = Array<T>(entries);
        return;
    }
    // All of them are plain numbers (or arrays of them), for which zero
    // bytes are the zero value.
    static_assert(std::is_trivially_copyable_v<T>);
    if (entries != 0) std::memset(static_cast<void*>(array.data()), 0, entries * sizeof(T));
}

}  // namespace

// m_hueOff, m_ligOff and m_applyBlobShadows are not reset here and carry over from one build to
// the next.
void ClientBuildGround::Init() {
    minusedlevel = 99;
    Zeroed(m_groundh, VERTEX_ENTRIES);
    Zeroed(m_mapl, TILE_ENTRIES);
    Zeroed(m_shadow, VERTEX_ENTRIES);
    Zeroed(m_mapo, VERTEX_ENTRIES);
    Zeroed(m_floort1, TILE_ENTRIES);
    Zeroed(m_floort2, TILE_ENTRIES);
    Zeroed(m_floors, TILE_ENTRIES);
    Zeroed(m_floorr, TILE_ENTRIES);
    Zeroed(m_skyboxColour, VERTEX_ENTRIES);
    Zeroed(m_fogStartDistance, VERTEX_ENTRIES);
    Zeroed(m_fogIntensity, VERTEX_ENTRIES);
    Zeroed(m_lightmap, LIGHTMAP_ENTRIES);
    Zeroed(m_huetot, SIZE);
    Zeroed(m_sattot, SIZE);
    Zeroed(m_ligtot, SIZE);
    Zeroed(m_comtot, SIZE);
    Zeroed(m_tot, SIZE);
}

// The floor, shadow and m_mapo arrays have no elements from here until the next Init. m_groundh
// and m_mapl must stay, since the height and settings queries read them between builds.
void ClientBuildGround::Quit() {
    m_floort1.clear();
    m_floort2.clear();
    m_floors.clear();
    m_floorr.clear();
    m_shadow.clear();
    m_mapo.clear();
}

void ClientBuildGround::ResetMapL() {
    for (int8_t& v : m_mapl) v = 0;
}

int ClientBuildGround::GetTileSettings(int level, int x, int z) {
    if (level < 0 || level >= LEVELS || x < 0 || x >= SIZE || z < 0 || z >= SIZE || m_mapl.empty()) return 0;
    return Read3DArray(m_mapl, SIZE, level, x, z);
}

// The coordinates name vertices, not tiles, so the limit is HEIGHT_SIZE: callers ask for the far
// edge of a tile with tx + 1, which is SIZE for the last tile.
int ClientBuildGround::GetGroundHeight(int level, int tileX, int tileZ) {
    if (!TVK_VERIFY(level >= 0 && level < LEVELS && tileX >= 0 && tileX < HEIGHT_SIZE && tileZ >= 0 &&
                    tileZ < HEIGHT_SIZE))
        return 0;
    return Read3DArray(m_groundh, HEIGHT_SIZE, level, tileX, tileZ);
}

int ClientBuildGround::GetGroundHeightAtFinePos(int level, int fineX, int fineZ) {
    constexpr int kLimit = SIZE * 128 - 1;
    if (fineX < 0 || fineX > kLimit || fineZ < 0 || fineZ > kLimit || level < 0 || level >= LEVELS) return -1;
    const int tx = fineX >> 7, tz = fineZ >> 7;
    const float fx = float(fineX & 127) / 128.0f, fz = float(fineZ & 127) / 128.0f;
    const float sw = float(GetGroundHeight(level, tx, tz)), se = float(GetGroundHeight(level, tx + 1, tz));
    const float nw = float(GetGroundHeight(level, tx, tz + 1)), ne = float(GetGroundHeight(level, tx + 1, tz + 1));
    // Triangle north-east, south-east, south-west below the diagonal, else
    // south-west, north-east, north-west.
    if (fz <= fx) return int(sw + (se - sw) * fx + (ne - se) * fz);
    // Both planes give sw + (ne - sw) * f where fx and fz equal f, so the surface has no step
    // along the diagonal.
    return int(sw + (nw - sw) * fz + (ne - nw) * fx);
}

// Blends all four corners in integers, where GetGroundHeightAtFinePos follows one of two flat
// triangles, so the two can differ inside a tile. Positions outside the area give 0 here, but -1
// there.
int ClientBuildGround::GetAvH(int fineX, int fineZ, int level) {
    constexpr int kLimit = SIZE * 128 - 1;
    if (fineX < 0 || fineX > kLimit || fineZ < 0 || fineZ > kLimit || level < 0 || level >= LEVELS) return 0;
    const int tx = fineX >> 7, tz = fineZ >> 7, fx = fineX & 127, fz = fineZ & 127;
    // The flag is read from level 1 whichever level was asked for. Where it is set, the height
    // comes from one level higher, except on the top level, which has none above it.
    const int l = level < LEVELS - 1 && (GetTileSettings(1, tx, tz) & MAPL_LINK_BELOW) != 0 ? level + 1 : level;
    const int south = (GetGroundHeight(l, tx, tz) * (128 - fx) + GetGroundHeight(l, tx + 1, tz) * fx) >> 7;
    const int north = (GetGroundHeight(l, tx, tz + 1) * (128 - fx) + GetGroundHeight(l, tx + 1, tz + 1) * fx) >> 7;
    return (south * (128 - fz) + north * fz) >> 7;
}

namespace {

// Wrapping 32-bit product, as the step has always computed it.
int Mul32(int a, int b) { return int(uint32_t(a) * uint32_t(b)); }

}  // namespace

void ClientBuildGround::PerformHillSkew(const HillSkewBuildInput& in) {
    constexpr int kLimit = SIZE * 128 - 1;  // 13311
    const int x0 = in.x + in.minX, x1 = in.x + in.maxX, z0 = in.z + in.minZ, z1 = in.z + in.maxZ;
    if (x0 < 0 || x1 > kLimit || z0 < 0 || z1 > kLimit) return;
    if (in.level < 0 || in.level >= LEVELS) return;
    const int l = in.level;
    // When the ground at the four corners around the model's extents already equals in.y, no
    // vertex is touched. The far edges round up to the next vertex: an x1 of 300 reads vertex 3,
    // as (300 + 127) >> 7 is 3.
    if (GetGroundHeight(l, x0 >> 7, z0 >> 7) == in.y && GetGroundHeight(l, (x1 + 127) >> 7, z0 >> 7) == in.y &&
        GetGroundHeight(l, x0 >> 7, (z1 + 127) >> 7) == in.y &&
        GetGroundHeight(l, (x1 + 127) >> 7, (z1 + 127) >> 7) == in.y)
        return;
    for (int i = 0; i < in.vertexCount; ++i) {
        int vx = 0, vy = 0, vz = 0;
        in.getVertex(i, vx, vy, vz);
        const int wx = in.x + vx, wz = in.z + vz;
        // A vertex beyond the stated extents may stand off the build area:
        // it has no ground to follow and keeps its height.
        if (wx < 0 || wx > kLimit || wz < 0 || wz > kLimit) continue;
        const int tx = wx >> 7, tz = wz >> 7, fx = wx & 127, fz = wz & 127;
        const int h00 = GetGroundHeight(l, tx, tz), h10 = GetGroundHeight(l, tx + 1, tz);
        const int h01 = GetGroundHeight(l, tx, tz + 1), h11 = GetGroundHeight(l, tx + 1, tz + 1);
        const int g = ((128 - fz) * ((h00 * (128 - fx) + fx * h10) >> 7) + fz * ((h01 * (128 - fx) + fx * h11) >> 7)) >> 7;
        // Without a skew limit, every vertex moves by the full difference between the ground under
        // it and in.y, so the model keeps its height above the ground.
        if (in.skew == 0) {
            in.setVertexY(i, vy + g - in.y);
            continue;
        }
        // Heights grow towards negative y, so t is the vertex's share of in.height, with 65536 for
        // the whole. For height 200, vy -100 and skew 65536, t is 32768; ground 40 above in.y (g -
        // in.y = -40) then moves the vertex by -20, to -120. Vertices at the base take the full
        // difference, and those at or above the skew limit stay put.
        const int t = in.height == 0 ? 0 : Mul32(-vy, 65536) / in.height;
        if (t >= in.skew) continue;
        in.setVertexY(i, vy + Mul32(in.skew - t, g - in.y) / in.skew);
    }
}

}  // namespace tvk::quellmark
