/*
 * Defines World::NullWorld, a default-constructed shared pointer that holds no world.
 */
#include "game/marrow5/engineworld/world.h"

namespace tvk::game {

const shared_ptr<World> World::NullWorld;

}  // namespace tvk::game
