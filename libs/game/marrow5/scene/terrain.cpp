/*
 * Holds the built grids of one map square and answers queries for heights, water depth, tile links
 * and roof regions from them. TakeBuildResult replaces the grids and starts the fade, which
 * MainLogic then advances. Grids are indexed [x + 1][z + 1], leaving a border around the tiles so
 * that interpolation can read past the edge. Height queries share one opening step, then read a
 * tile or blend up to four corners, and finally add the offset contributed by locations if asked.
 * Those offsets are kept apart from the grids, so a new build does not discard them.
 */
#include "game/marrow5/scene/terrain.h"

#include <limits>

#include "cask/store/cask_archive.h"
#include "cask/store/cask_resource_provider.h"
#include "constants/map_constants.h"
#include "core/assert.h"
#include "logger/logger.h"

namespace tvk::game {

Terrain::Terrain(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, int32_t mapSquareX, int32_t mapSquareZ)
    : Entity(node, world, ENTITY_TYPE_TERRAIN, -1), m_mapSquareX(mapSquareX), m_mapSquareZ(mapSquareZ) {}

Terrain::~Terrain() = default;

const DataStatus* Terrain::GetTerrainData(shared_ptr<Packet>& out, CaskResourceProvider* provider, int x, int z) {
    // Without a provider the answer is NOTLOADED and out is left untouched. Of the statuses the
    // provider returns, only MISSING is logged; the caller gets the status either way.
    if (provider == nullptr) return &DataStatus::NOTLOADED;
    const DataStatus* status = provider->GetFile(out, *CaskArchive::CASK_MAPS, GetTerrainDataGroup(x, z),
                                                 TERRAIN_DATA_FILE, &Priority::HIGH, true, false, false);
    if (status == &DataStatus::MISSING) LOG_WARN("TerrainData [%ix%i] missing", x, z);
    return status;
}

void Terrain::Destruct() {
    m_heights.clear();
    m_waterHeights.reset();
    m_tileLinks.clear();
}

// A null entry in levels means nothing was built on that level. Roof regions are swapped out of
// the build's grids, so those grids do not keep them afterwards.
void Terrain::TakeBuildResult(const std::array<TerrainLevelGrids*, LEVELS>& levels, int waterBodies, uint64_t now) {
    Destruct();
    m_heights.resize(LEVELS);
    m_tileLinks.resize(LEVELS);
    m_roofRegionIDs.resize(LEVELS);
    // Goes upwards because an empty level is derived from the one below, which must already be in
    // place. Two empty floors in a row are thus each one LEVEL_RAISE above the last.
    for (int level = 0; level < LEVELS; ++level) {
        const size_t l = size_t(level);
        TerrainLevelGrids* grids = levels[l];
        if (grids != nullptr) {
            m_heights[l] = grids->m_heights;
            if (level == 0) {
                m_waterHeights = grids->m_waterHeights;
                m_underworldMap = grids->m_underworldMap;
            }
            m_tileLinks[l] = grids->m_tileLinks;
            m_roofRegionIDs[l].swap(grids->m_roofRegionIDs);
            continue;
        }
        m_tileLinks[l].reset();
        // The ground has nothing below to derive from, so it stays without a grid and its queries
        // give MISSING.
        if (level == 0) {
            m_heights[l].reset();
            m_waterHeights.reset();
            continue;
        }
        // The gap carries upwards: with no ground grid, level 1 has none either, and so on until a
        // level that was built.
        if (!m_heights[l - 1]) {
            m_heights[l].reset();
            continue;
        }
        // A floor with nothing built on it still answers heights: the ground
        // below, one storey up. The level below is read through its water
        // surface, so an upper floor over water sits above the water.
        shared_ptr<TerrainGrid<int32_t>>& grid = m_heights[l];
        if (!grid) grid = tvk::make_shared<TerrainGrid<int32_t>>();
        // Both dimensions are sized before the loop, since it writes by index, one past the tile
        // number.
        grid->resize(SIDE);
        for (std::vector<int32_t>& column : *grid) column.resize(SIDE, 0);
        for (int x = 0; x < TILES; ++x) {
            for (int z = 0; z < TILES; ++z) {
                int below = 0;
                // Asks for no location offset, as one built into the grid here would be added
                // again by queries on this level.
                GetTileHeight(below, level - 1, x, z, true, HEIGHT_OFFSET_NONE);
                (*grid)[size_t(x + 1)][size_t(z + 1)] = below + LEVEL_RAISE;
            }
        }
    }
    m_waterBodies += waterBodies;
    m_buildFinishTime = now;
    // -1 is the start of the fade and 0 its end; UpdateFade measures from the build time just
    // stored.
    m_fade = -1.0f;
    m_fadeInProgress = true;
}

// A separate water surface exists only for level 0, so on upper levels the water flag makes no
// difference. Before the first build m_heights is empty and the result is null.
const TerrainGrid<int32_t>* Terrain::HeightGrid(int level, bool water) const {
    if (level < 0 || level >= LEVELS) return nullptr;
    if (water && level == 0) return m_waterHeights.get();
    return size_t(level) < m_heights.size() ? m_heights[size_t(level)].get() : nullptr;
}

// Null means carry on with grid; anything else is the status to return at once. In that case out
// is -1, or 0 when m_heightZero is set, and grid must not be used.
const DataStatus* Terrain::StartHeightQuery(int& out, const TerrainGrid<int32_t>*& grid, int level,
                                            bool water) const {
    out = -1;
    if (m_heightZero) {
        out = 0;
        return &DataStatus::MISSING;
    }
    grid = HeightGrid(level, water);
    return grid == nullptr ? &DataStatus::MISSING : nullptr;
}

const DataStatus* Terrain::GetTileHeight(int& out, int level, int x, int z, bool water,
                                         HeightOffsetType type) const {
    const TerrainGrid<int32_t>* grid = nullptr;
    if (const DataStatus* failed = StartHeightQuery(out, grid, level, water)) return failed;
    // Out keeps the -1 written by StartHeightQuery when the tile is off the grid.
    if (!OnGrid(x, z)) return &DataStatus::MISSING;
    out = (*grid)[size_t(x + 1)][size_t(z + 1)];
    if (type != HEIGHT_OFFSET_NONE) out += GetLocationHeightOffset(level, x, z, type);
    return &DataStatus::READY;
}

namespace {

// Fine position (fineX, fineZ) between four corners of a grid indexed
// [i + 1][j + 1], in truncating integer steps so every caller agrees to the
// unit.
int32_t Interpolate(int32_t h00, int32_t h10, int32_t h01, int32_t h11, int fx, int fz) {
    // Blends along x on both z edges, then along z between the results. With h00 = 100, h10 = 200
    // and fx = 32, a = (9600 + 6400) / 128 = 125; with b = 300 and fz = 64 the result is 27200 /
    // 128 = 212, the half dropped. The products are 64-bit so that a large height times 128 cannot
    // overflow.
    int64_t a = h00;
    if (fx != 0) a = (a * (128 - fx) + int64_t(fx) * h10) / 128;
    if (fz == 0) return int32_t(a);
    int64_t b = h01;
    if (fx != 0) b = (b * (128 - fx) + int64_t(fx) * h11) / 128;
    return int32_t((a * (128 - fz) + int64_t(fz) * b) / 128);
}

// Tile (i, j) and the remainder within it, 0 to 127: fine 200 is tile 1 with remainder 72.
struct FineCell {
    int i, j, fx, fz;
};

// False when a corner the interpolation reads lies off the 66 x 66 grid.
bool SplitFine(FineCell& c, int fineX, int fineZ) {
    if (fineX < -255 || fineZ < -255) return false;
    c.i = fineX / Terrain::FINE_PER_TILE;
    c.j = fineZ / Terrain::FINE_PER_TILE;
    // The mask gives a remainder only because FINE_PER_TILE is a power of two.
    c.fx = fineX & (Terrain::FINE_PER_TILE - 1);
    c.fz = fineZ & (Terrain::FINE_PER_TILE - 1);
    // The far corner counts only when there is a remainder. Fine 8192 is tile 64 with remainder 0
    // and reads up to index 65, which fits; 8193 would need index 66 and is refused.
    const int lastX = c.i + (c.fx != 0 ? 2 : 1), lastZ = c.j + (c.fz != 0 ? 2 : 1);
    return c.i + 1 >= 0 && c.j + 1 >= 0 && lastX < Terrain::SIDE && lastZ < Terrain::SIDE;
}

// Corners that SplitFine did not check are not read, as they may lie off the grid. The 0 passed in
// their place has no effect, because Interpolate skips the blend along an axis whose remainder is
// 0. The corner source is a callable, so the same code serves plain heights and differences of two
// grids.
template <class Corner>
int32_t InterpolateCell(const FineCell& c, const Corner& at) {
    const int32_t h00 = at(c.i + 1, c.j + 1);
    const int32_t h10 = c.fx != 0 ? at(c.i + 2, c.j + 1) : 0;
    const int32_t h01 = c.fz != 0 ? at(c.i + 1, c.j + 2) : 0;
    const int32_t h11 = c.fx != 0 && c.fz != 0 ? at(c.i + 2, c.j + 2) : 0;
    return Interpolate(h00, h10, h01, h11, c.fx, c.fz);
}

}  // namespace

const DataStatus* Terrain::GetFineHeight(int& out, int level, int fineX, int fineZ, bool water,
                                         HeightOffsetType type) const {
    const TerrainGrid<int32_t>* grid = nullptr;
    if (const DataStatus* failed = StartHeightQuery(out, grid, level, water)) return failed;
    FineCell c;
    if (!SplitFine(c, fineX, fineZ)) return &DataStatus::MISSING;
    const TerrainGrid<int32_t>& h = *grid;
    out = InterpolateCell(c, [&h](int x, int z) { return h[size_t(x)][size_t(z)]; });
    // The offset is taken whole from the tile holding the point, not blended, so it can jump at a
    // tile edge where the ground itself runs smoothly.
    if (type != HEIGHT_OFFSET_NONE) out += GetLocationHeightOffset(level, c.i, c.j, type);
    return &DataStatus::READY;
}

// Returns -1 for a level out of range, but 0 when there is no ground or water grid, or the point
// is off the grid; 0 therefore does not prove that the two surfaces meet there.
int32_t Terrain::GetFineWaterDepth(int level, int fineX, int fineZ) const {
    if (m_heightZero) return 0;
    if (level < 0 || level >= LEVELS) return -1;
    const TerrainGrid<int32_t>* ground = HeightGrid(level, false);
    FineCell c;
    if (ground == nullptr || !m_waterHeights || !SplitFine(c, fineX, fineZ)) return 0;
    const TerrainGrid<int32_t>& g = *ground;
    // The level 0 water surface is used whichever level is asked for.
    const TerrainGrid<int32_t>& w = *m_waterHeights;
    // Subtracts at the corners and blends the difference, so truncation happens in one pass
    // instead of separately for two heights.
    return InterpolateCell(c, [&g, &w](int x, int z) { return w[size_t(x)][size_t(z)] - g[size_t(x)][size_t(z)]; });
}

// The asserts are preconditions: the square must have water, with both the water and underworld
// grids present. If no cell qualifies, NO_PRIMARY_WATER is returned.
int32_t Terrain::CalculatePrimaryWaterHeightNearTile(int x, int z) const {
    TVK_ASSERT(HasWater());
    TVK_ASSERT(m_waterHeights);
    TVK_ASSERT(m_underworldMap);
    const TerrainGrid<int32_t>& w = *m_waterHeights;
    const TerrainGrid<uint8_t>& u = *m_underworldMap;
    int32_t best = NO_PRIMARY_WATER;
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    // Starting at 1 keeps the i - 1 and j - 1 reads below inside the grid, and the unsigned
    // indices from wrapping.
    for (size_t i = 1; i <= size_t(TILES); ++i) {
        for (size_t j = 1; j <= size_t(TILES); ++j) {
            if (u[i][j] == 0) continue;
            // Only a body of at least 2 x 2 level cells counts: a lone wet
            // cell is a puddle or a shore sliver, not the surface to mirror.
            const int32_t h = w[i][j];
            if (u[i - 1][j - 1] == 0 || u[i - 1][j] == 0 || u[i][j - 1] == 0) continue;
            if (w[i - 1][j - 1] != h || w[i - 1][j] != h || w[i][j - 1] != h) continue;
            const int64_t dx = int64_t(x) - int64_t(i), dz = int64_t(z) - int64_t(j);
            const int64_t distance = dx * dx + dz * dz;
            // Squared distances order the same as real ones, so no root is needed. The strict
            // comparison keeps the first cell found in scan order on a tie.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = h;
            }
        }
    }
    return best;
}

int Terrain::GetTileLink(int level, int x, int z) const {
    // The size test also covers the time before the first build, when the vector is empty.
    if (level < 0 || size_t(level) >= m_tileLinks.size() || !m_tileLinks[size_t(level)] || !OnGrid(x, z)) return -1;
    return (*m_tileLinks[size_t(level)])[size_t(x + 1)][size_t(z + 1)];
}

int Terrain::GetRemoveRoofID(int level, int x, int z) const {
    if (level < 0 || size_t(level) >= m_roofRegionIDs.size() || !m_roofRegionIDs[size_t(level)] || !OnGrid(x, z)) {
        return -1;
    }
    return (*m_roofRegionIDs[size_t(level)])[size_t(x + 1)][size_t(z + 1)];
}

const shared_ptr<TerrainGrid<int32_t>>& Terrain::GetHeightMap(int level) const {
    // Static, so the reference stays valid after the return when there is no such level.
    static const shared_ptr<TerrainGrid<int32_t>> none;
    TVK_ASSERT(level >= 0 && level <= tvk::constants::MapConstants::LEVELS);
    if (level < 0 || size_t(level) >= m_heights.size()) return none;
    // The reference points into m_heights, which the next build clears; a caller that needs the
    // grid for longer must copy the pointer.
    return m_heights[size_t(level)];
}

void Terrain::AddLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int offsetGroundDecor,
                                      int offsetModel) {
    ChangeLocationHeightOffset(level, x, z, sizeX, sizeZ, offsetGroundDecor, offsetModel, 1);
}

// Must be given the same arguments as the matching add, since only the sign differs.
void Terrain::RemoveLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int offsetGroundDecor,
                                         int offsetModel) {
    ChangeLocationHeightOffset(level, x, z, sizeX, sizeZ, offsetGroundDecor, offsetModel, -1);
}

void Terrain::ChangeLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int offsetGroundDecor,
                                         int offsetModel, int sign) {
    // Zero offsets return before the array is allocated, so a square without any keeps a null
    // pointer, which GetLocationHeightOffset reads as 0.
    if ((offsetGroundDecor == 0 && offsetModel == 0) || !IsValidLevel(level)) return;
    if (!m_locationHeightOffsets) m_locationHeightOffsets = std::make_unique<std::array<HeightOffsetLevel, LEVELS>>();
    ChangeHeightOffsets((*m_locationHeightOffsets)[size_t(level)], x, z, sizeX, sizeZ, offsetGroundDecor, offsetModel,
                        sign);
}

int Terrain::GetLocationHeightOffset(int level, int x, int z, HeightOffsetType type) const {
    if (!m_locationHeightOffsets || !IsValidLevel(level)) return 0;
    return ReadHeightOffset((*m_locationHeightOffsets)[size_t(level)], x, z, type);
}

void Terrain::ImportHeightAdjustments(const Terrain& old) {
    if (!old.m_locationHeightOffsets) return;
    // A deep copy, so later adds and removes on either terrain leave the other alone. Whatever
    // this terrain had recorded before is replaced.
    m_locationHeightOffsets = std::make_unique<std::array<HeightOffsetLevel, LEVELS>>(*old.m_locationHeightOffsets);
}

// Has to come after TakeBuildResult, which starts the fade afresh.
void Terrain::PreventFadeIn() {
    m_fadeInProgress = false;
    m_fade = 0.0f;
}

void Terrain::UpdateFade(uint64_t now) {
    // The time test keeps the unsigned subtraction below from wrapping when now is earlier than
    // the build.
    if (!m_fadeInProgress || m_fade >= 0.0f || now < m_buildFinishTime) return;
    // Computed from the total time elapsed, not added up per frame, so the frame rate does not
    // alter its length of 1 / FADE_PER_MS.
    m_fade = float(now - m_buildFinishTime) * FADE_PER_MS - 1.0f;
    if (m_fade >= 0.0f) {
        m_fade = 0.0f;
        m_fadeInProgress = false;
    }
}

void Terrain::MainLogic(graphics::MW7Core& core, unsigned time, const math::Matrix44T<float>& world) {
    Entity::MainLogic(core, time, world);
    // This time must come from the same clock as the now given to TakeBuildResult, as the fade is
    // their difference.
    UpdateFade(time);
}

}  // namespace tvk::game
