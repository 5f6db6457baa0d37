// Forcing the variants of multi-locations by hand, from a world through
// its built squares down to their location containers.
#include "game/marrow5/assetbuilder/entities/location_container.h"
#include "game/marrow5/engineworld/world.h"

namespace tvk::game {

namespace {

// Calls `fn` on each container that exists, skipping empty cells of the grid. The grid is const
// but its containers are not, since a const unique_ptr still gives a mutable object; that lets
// callers change them.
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
    OnEveryContainer(m_containers, [&](LocationContainer& c) { c.IncrementMultiLocState(parentLocationID); });
}

void MapSquare::IncrementAllMultiLocStates() {
    OnEveryContainer(m_containers, [](LocationContainer& c) { c.IncrementAllMultiLocStates(); });
}

// The call goes down one layer at a time: each square the world holds passes the id and state to
// its containers. The world does not filter by id here; the containers receive it and deal with
// it.
void World::SetMultiLocState(int parentLocationID, int state) {
    OnAllMapSquares([&](MapSquare& square) { square.SetMultiLocState(parentLocationID, state); });
}

void World::IncrementMultiLocState(int parentLocationID) {
    OnAllMapSquares([&](MapSquare& square) { square.IncrementMultiLocState(parentLocationID); });
}

void World::IncrementAllMultiLocStates() {
    OnAllMapSquares([](MapSquare& square) { square.IncrementAllMultiLocStates(); });
}

}  // namespace tvk::game
