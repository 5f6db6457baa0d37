// Overlay storage and the static overlay register.
#include "quellclient/overlays/entity_overlays.h"

#include <gtest/gtest.h>

#include <vector>

#include "log_capture.h"

namespace tvk::quellmark {
namespace {

using vd2lib::CoordGrid;
using Type = StaticEntityOverlayType;

// The results fit a search that begins at the index handed out last, that one included, and wraps
// at the end of the pool. This is why 0 is reused at once, while 1, freed when 2 was the last, has
// to wait.
TEST(EntityOverlays, IndicesStartAtZeroAndFreedOnesAreTakenAgain) {
    EntityOverlays overlays;
    EXPECT_EQ(overlays.CreateOverlay(), 0);
    overlays.DestroyOverlay(0);
    EXPECT_FALSE(overlays.OverlayExistsAtIndex(0));
    EXPECT_EQ(overlays.CreateOverlay(), 0);
    EXPECT_EQ(overlays.CreateOverlay(), 1);
    EXPECT_EQ(overlays.CreateOverlay(), 2);
    overlays.DestroyOverlay(1);
    // Taken from the last one on; the freed slot waits for the wrap.
    EXPECT_EQ(overlays.CreateOverlay(), 3);
    EXPECT_EQ(overlays.CreateOverlay(), 4);
    // Indices 5 to 63 fill the 64 slots except for the freed 1, which the wrapped search then
    // finds.
    for (int i = 5; i < 64; ++i) EXPECT_EQ(overlays.CreateOverlay(), i);
    EXPECT_EQ(overlays.CreateOverlay(), 1);
    // Full: the pool grows.
    EXPECT_EQ(overlays.CreateOverlay(), 64);
}

TEST(EntityOverlays, NewOverlayHoldsItsRootLayer) {
    EntityOverlays overlays;
    // A first overlay is created so that the one examined has index 1; an id left at 0 would then
    // be noticed.
    overlays.CreateOverlay();
    const int32_t index = overlays.CreateOverlay();
    const auto layer = overlays.GetLayer(index);
    EXPECT_EQ(layer->m_id, index);
    EXPECT_TRUE(layer->m_if3);
    EXPECT_EQ(layer->m_type, vd2lib::IfType::TYPE_LAYER);
    EXPECT_EQ(layer->m_layer, -1);
    EXPECT_TRUE(layer->m_isEntityOverlay);
    ASSERT_NE(overlays.GetOverlay(index), nullptr);
    EXPECT_EQ(overlays.GetOverlay(index)->size(), 1u);
    // An index without an overlay gives the shared null layer from GetLayer but a null pointer
    // from GetOverlay, so callers have to test the two differently. Index 9 lies inside the pool
    // and is merely unused.
    EXPECT_EQ(overlays.GetLayer(-1), vd2lib::NullIfType());
    EXPECT_EQ(overlays.GetLayer(9), vd2lib::NullIfType());
    EXPECT_EQ(overlays.GetOverlay(-1), nullptr);
    std::vector<int32_t> visited;
    overlays.ForEachOverlay([&](EntityOverlays::Overlay& o) { visited.push_back(o.front()->m_id); });
    EXPECT_EQ(visited, (std::vector<int32_t> {0, 1}));
}

TEST(EntityOverlays, StaticOverlayOutsideTheAreaOrOfNoTypeIsRefusedQuietly) {
    EntityOverlays overlays;
    test::LogCapture log;
    // The cast makes a value that is refused as a type although its tile is valid; the next two
    // use a valid type with x or z one past the last tile, 103.
    EXPECT_EQ(overlays.CreateStaticOverlay(1, CoordGrid(0, 5, 5), static_cast<Type>(5)), -1);
    EXPECT_EQ(overlays.CreateStaticOverlay(1, CoordGrid(0, 104, 5), Type::WALL), -1);
    EXPECT_EQ(overlays.CreateStaticOverlay(1, CoordGrid(0, 5, 104), Type::WALL), -1);
    EXPECT_FALSE(log.Contains("Creating static entity overlay"));
    // A refused call takes no index, so nothing is left behind to destroy.
    EXPECT_FALSE(overlays.OverlayExistsAtIndex(0));
}

TEST(EntityOverlays, DuplicateIdentifierReplacesTheOverlayAfterAWarning) {
    EntityOverlays overlays;
    const CoordGrid tile(1, 10, 20);
    test::LogCapture log;
    const int32_t first = overlays.CreateStaticOverlay(7, tile, Type::SCENERY);
    EXPECT_TRUE(log.Contains("Creating static entity overlay with id: 7, level: 1, x: 10, z: 20, type: SCENERY"));
    const auto firstLayer = overlays.GetLayer(first);
    // Location layers map to the overlay type of the same number: layer 3
    // (ground decoration) is overlay type 3.
    const int32_t second = overlays.CreateStaticOverlay(7, tile, LocLayer::GROUNDDECOR);
    EXPECT_TRUE(log.Contains("Overlay with ID 7 already exists for type 3 at 1,10,20"));
    // The first overlay is gone; its freed index may be the new one's.
    EXPECT_TRUE(overlays.OverlayExistsAtIndex(second));
    // The layers are compared because the indices may be equal: the first overlay is destroyed
    // before the second settles in.
    EXPECT_NE(overlays.GetLayer(second), firstLayer);
    // A single live overlay shows that the replaced one was destroyed and not just dropped from
    // the register.
    int32_t live = 0;
    overlays.ForEachOverlay([&](EntityOverlays::Overlay&) { ++live; });
    EXPECT_EQ(live, 1);
    // A lookup needs identifier, tile and type to agree; changing the type or moving one tile in z
    // finds nothing.
    EXPECT_EQ(overlays.GetStaticOverlayIndex(7, tile, Type::SCENERY), second);
    EXPECT_EQ(overlays.GetStaticOverlayIndex(7, tile, Type::WALL), -1);
    EXPECT_EQ(overlays.GetStaticOverlayIndex(7, CoordGrid(1, 10, 21), Type::SCENERY), -1);
}

// Two types share the tile, so the block must outlive the removal of one type and go with the last
// overlay of the other.
TEST(EntityOverlays, LastStaticOverlayGoneFreesTheTilesBlock) {
    EntityOverlays overlays;
    const CoordGrid tile(0, 3, 4);
    overlays.CreateStaticOverlay(1, tile, Type::TILE);
    overlays.CreateStaticOverlay(2, tile, Type::TILE);
    overlays.CreateStaticOverlay(3, tile, Type::WALL);
    // The block is asserted to exist before the unchecked getter below is used on the tile.
    ASSERT_NE(overlays.GetStaticEntityOverlays(tile), nullptr);
    EXPECT_EQ(overlays.GetOverlaysForEntityUnchecked(tile, Type::TILE).size(), 2u);
    overlays.DestroyStaticOverlays(tile, Type::TILE);
    EXPECT_TRUE(overlays.AnyOverlaysOnTile(tile));
    // Identifier 9 was never registered here; destroying it changes nothing, and the wall with
    // identifier 3 stays.
    overlays.DestroyStaticOverlay(9, tile, Type::WALL);
    EXPECT_TRUE(overlays.AnyOverlaysOnTile(tile));
    overlays.DestroyStaticOverlay(3, tile, Type::WALL);
    EXPECT_FALSE(overlays.AnyOverlaysOnTile(tile));
    EXPECT_EQ(overlays.GetStaticEntityOverlays(tile), nullptr);
    // Indices 0 to 2 are the three overlays made above, so removal from the register also freed
    // the overlays themselves.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(overlays.OverlayExistsAtIndex(i));
}

// The static overlays sit in opposite corners of the area, tiles 0,0 and 103,103 on different
// levels, to catch a sweep that stops short.
TEST(EntityOverlays, RebuildDestroysStaticOverlaysAndKeepsEntityOverlays) {
    EntityOverlays overlays;
    // CreateOverlay makes no entry in the static register, and that is what spares this overlay
    // from the sweep.
    const int32_t npc = overlays.CreateOverlay();
    const int32_t wall = overlays.CreateStaticOverlay(1, CoordGrid(2, 0, 0), Type::WALL);
    const int32_t tile = overlays.CreateStaticOverlay(1, CoordGrid(3, 103, 103), Type::TILE);
    overlays.DestroyAllStaticOverlays();
    EXPECT_TRUE(overlays.OverlayExistsAtIndex(npc));
    EXPECT_FALSE(overlays.OverlayExistsAtIndex(wall));
    EXPECT_FALSE(overlays.OverlayExistsAtIndex(tile));
    EXPECT_EQ(overlays.GetStaticEntityOverlays(CoordGrid(2, 0, 0)), nullptr);
}

TEST(EntityOverlays, StaleRegistrationNeverDestroysTheOverlayThatTookItsIndex) {
    EntityOverlays overlays;
    const CoordGrid tile(0, 1, 1);
    const int32_t registered = overlays.CreateStaticOverlay(5, tile, Type::DECOR);
    // Destroyed directly, and its index taken by an NPC's overlay.
    overlays.DestroyOverlay(registered);
    const int32_t npc = overlays.CreateOverlay();
    // The rest means something only if the index really was reused, hence the assert.
    ASSERT_EQ(npc, registered);
    // The old registration holds the same number, but the lookup must not hand out the NPC's
    // overlay under it.
    EXPECT_EQ(overlays.GetStaticOverlayIndex(5, tile, Type::DECOR), -1);
    overlays.DestroyAllStaticOverlays();
    EXPECT_TRUE(overlays.OverlayExistsAtIndex(npc));
}

}  // namespace
}  // namespace tvk::quellmark
