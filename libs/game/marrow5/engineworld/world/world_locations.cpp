// The world's location changes: shape groups hidden and shown on every
// built square, and single changes at a world tile handed to the container
// that covers it.
#include "game/marrow5/engineworld/entities/change_location_request.h"
#include "game/marrow5/engineworld/entities/location_interface.h"
#include "game/marrow5/engineworld/world/world.h"

namespace tvk::game {

// Acts on the squares present at the time of the call, one shape at a time.
void World::HideLocations(LocShape shape) {
    OnAllMapSquares([shape](MapSquare& square) { square.HideLocations(shape); });
}

void World::UnhideLocations(LocShape shape) {
    OnAllMapSquares([shape](MapSquare& square) { square.UnhideLocations(shape); });
}

// Each shape is a walk of its own over all squares, so a list of ten shapes means ten walks.
void World::ForShapes(std::span<const LocShape> shapes, bool hide) {
    for (const LocShape shape : shapes) {
        if (hide) {
            HideLocations(shape);
        } else {
            UnhideLocations(shape);
        }
    }
}

namespace {

// Hiding and showing use the same list, so a shape added here is covered by both and cannot stay
// hidden by mistake.
constexpr LocShape WALLS[] = {LocShape::WALL_STRAIGHT, LocShape::WALL_DIAGONALCORNER,
                                                   LocShape::WALL_L,        LocShape::WALL_SQUARECORNER,
                                                   LocShape::WALL_DIAGONAL, LocShape::WALL_L_ALT};
constexpr LocShape WALL_DECOR[] = {
    LocShape::WALLDECOR_STRAIGHT_NOOFFSET, LocShape::WALLDECOR_STRAIGHT_OFFSET,   LocShape::WALLDECOR_DIAGONAL_OFFSET,
    LocShape::WALLDECOR_DIAGONAL_NOOFFSET, LocShape::WALLDECOR_DIAGONAL_BOTH, LocShape::WALLDECOR_DIAGONAL_BOTH_ALT};
// Takes in the roof edges as well as the roofs, so no rim is left standing when the roofing is
// hidden.
constexpr LocShape SCENERY_ROOFING[] = {
    LocShape::ROOF_STRAIGHT,     LocShape::ROOF_DIAGONAL_WITH_ROOFEDGE, LocShape::ROOF_DIAGONAL,
    LocShape::ROOF_L_CONCAVE,    LocShape::ROOF_L_CONVEX,               LocShape::ROOF_FLAT,
    LocShape::ROOFEDGE_STRAIGHT, LocShape::ROOFEDGE_DIAGONALCORNER,     LocShape::ROOFEDGE_L,
    LocShape::ROOFEDGE_SQUARECORNER};

}  // namespace

void World::HideWalls() { ForShapes(WALLS, true); }
void World::ShowWalls() { ForShapes(WALLS, false); }
void World::HideWallDecor() { ForShapes(WALL_DECOR, true); }
void World::ShowWallDecor() { ForShapes(WALL_DECOR, false); }
// A single shape, so it needs no list.
void World::HideGroundDecor() { HideLocations(LocShape::GROUNDDECOR); }
void World::ShowGroundDecor() { UnhideLocations(LocShape::GROUNDDECOR); }
void World::HideSceneryRoofing() { ForShapes(SCENERY_ROOFING, true); }

// The centre pieces come back with the roofing, also those hidden on their
// own: the scenery the roofs cover is shown whole again.
void World::ShowSceneryRoofing() {
    ForShapes(SCENERY_ROOFING, false);
    UnhideLocations(LocShape::CENTREPIECE_STRAIGHT);
    UnhideLocations(LocShape::CENTREPIECE_DIAGONAL);
}

// Takes world tile coordinates and finds first the square, then the container within it that
// covers the tile.
bool World::ChangeLocation(int level, int tileX, int tileZ, int locationID, const LocData& locData) {
    // A square is 64 tiles wide, so the shift gives the square and the mask below the tile inside
    // it: 3222 is square 50, tile 22. Negative tiles work too: -1 is square -1, tile 63. The
    // shared pointer keeps the square alive during the change.
    const shared_ptr<MapSquare> square = GetMapSquareEntity(tileX >> 6, tileZ >> 6);
    if (square == nullptr) return false;
    const std::unique_ptr<LocationContainer>& container = square->GetLocationContainer(tileX & 63, tileZ & 63);
    if (container == nullptr) return false;
    // The request carries the world tile, not the masked one used to find the container.
    const ChangeLocationRequest request(ChangeLocationRequestType::CHANGE, locationID, -1, level, tileX, tileZ,
                                        locData);
    // Replaces the result of the previous change. The true below says that a container was found
    // and asked, not what the request returned.
    m_lastChangedLocation = request.ActionRequest(*container);
    return true;
}

}  // namespace tvk::game
