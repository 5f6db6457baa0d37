// Forcing the variants of multi-locations by hand, from a world through
// its built squares down to their location containers. A forced index is
// kept on the parent type's shared record: setting it is the same for any
// number of locations, but a step is taken once per type, after gathering
// the types, so one press moves every location of a type to its next
// variant.
#include "game/marrow5/engineworld/entities/location_container.h"
#include "game/marrow5/engineworld/world/world.h"

namespace tvk::game {

namespace {

template <class Fn>
void OnEveryContainer(const MapSquare::ContainerGrid& grid, Fn&& fn) {
    for (const auto& row : grid) {
        for (const std::unique_ptr<LocationContainer>& container : row) {
            if (container) fn(*container);
        }
    }
}

}  // namespace

void MapSquare::SetMultiLocState(int parentLocationID, int state) {
    OnEveryContainer(m_containers, [&](LocationContainer& c) { c.SetMultiLocState(parentLocationID, state); });
}

void MapSquare::IncrementMultiLocState(int parentLocationID) {
    std::vector<LocType*> types;
    GatherMultiLocParentTypes(types, parentLocationID);
    LocationContainer::IncrementMultiLocTypes(types);
}

void MapSquare::IncrementAllMultiLocStates() {
    std::vector<LocType*> types;
    GatherMultiLocParentTypes(types);
    LocationContainer::IncrementMultiLocTypes(types);
}

void MapSquare::GatherMultiLocParentTypes(std::vector<LocType*>& types, std::optional<int> parentLocationID) const {
    OnEveryContainer(m_containers, [&](LocationContainer& c) { c.GatherMultiLocParentTypes(types, parentLocationID); });
}

void World::SetMultiLocState(int parentLocationID, int state) {
    OnAllMapSquares([&](MapSquare& square) { square.SetMultiLocState(parentLocationID, state); });
}

void World::IncrementMultiLocState(int parentLocationID) {
    std::vector<LocType*> types;
    GatherMultiLocParentTypes(types, parentLocationID);
    LocationContainer::IncrementMultiLocTypes(types);
}

void World::IncrementAllMultiLocStates() {
    std::vector<LocType*> types;
    GatherMultiLocParentTypes(types);
    LocationContainer::IncrementMultiLocTypes(types);
}

void World::GatherMultiLocParentTypes(std::vector<LocType*>& types, std::optional<int> parentLocationID) const {
    OnAllMapSquares([&](MapSquare& square) { square.GatherMultiLocParentTypes(types, parentLocationID); });
}

}  // namespace tvk::game
