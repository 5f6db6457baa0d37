#pragma once
// What the world effect messages and the zone messages change in the scene
// itself: a location animated in place on its tile, and a tile's ground
// objects shown as the scene's object stack. Logic thread only.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>

#include "quellclient/scene/client_obj.h"

namespace tvk::quellmark {

namespace dash3d {
class world;
}

// The models of the tile's object on the layer of the shape are replaced by
// animated ones of the same location, playing the sequence from the loop
// cycle. False (nothing changed) when the tile holds no object there or the
// shape names no layer.
bool AnimateLocOnTile(dash3d::world& world, int32_t level, int32_t x, int32_t z, int32_t shape, int32_t rotation,
                      int32_t sequence, int32_t loopCycle);

// The tile's stack, sorted by worth (type cost x count, 64-bit; stable), is
// shown with its most valuable object on top and the first two of other
// types below it, at the given ground height, with the look of the
// objects' highlight of lowest priority (the first on a tie); an empty stack
// takes the scene's stack off the tile.
using ObjCostFn = std::function<int32_t(int32_t objId)>;
void ShowObjStack(dash3d::world& world, int32_t level, int32_t x, int32_t z, int32_t height,
                  std::list<std::shared_ptr<ClientObj>>& stack, const ObjCostFn& cost);

}  // namespace tvk::quellmark
