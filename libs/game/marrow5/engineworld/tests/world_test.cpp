// An entity of the engine scene gives back the whole world it was made in.
#include <gtest/gtest.h>

#include "game/marrow5/engineworld/world.h"

namespace tvk::game {
namespace {

TEST(WorldTest, AnEntityGivesBackTheWorldItWasMadeIn) {
    shared_ptr<World> world = make_shared<World>();
    Entity entity(nullptr, world, ENTITY_TYPE_LOCATION, 0);
    EXPECT_EQ(WorldOf(entity), world.get());
    Entity alone(nullptr, shared_ptr<WorldBase>(), ENTITY_TYPE_LOCATION, 0);
    EXPECT_EQ(WorldOf(alone), nullptr);
    EXPECT_EQ(World::NullWorld.get(), nullptr);
}

}  // namespace
}  // namespace tvk::game
