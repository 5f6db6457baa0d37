// The combined location and its section entities over Mesa's core: the
// per-section masks of its three pass sets, the section entities and the
// height map they raise in a world of two squares, majority shape and the
// look-ups; and its background and random sounds through the engine sound
// manager over SDL's dummy driver.
#include "game/marrow5/engineworld/entities/combined_location.h"

#include <gtest/gtest.h>

#include <set>

#include "game/marrow5/assetbuilder/tests/model_build_fixture.h"
#include "game/marrow5/assetbuilder/tests/terrain_square.h"
#include "game/marrow5/audio/tests/sound_manager_fixture.h"
#include "game/marrow5/engineworld/entities/change_location_request.h"
#include "game/marrow5/engineworld/entities/combined_location_section.h"
#include "game/marrow5/engineworld/entities/location.h"
#include "game/marrow5/engineworld/entities/location_container.h"
#include "game/marrow5/engineworld/entities/tests/location_sound_fixture.h"
#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/scene/entities/components/visual/entity_highlight_global_state.h"
#include "game/marrow5/scene/map_square_ground.h"
#include "game/marrow5/scene/remove_roof.h"
#include "game/marrow5/scene/scene_manager_base.h"
#include "game/marrow5/scene/world_base.h"
#include "game/marrow5/types/loc_type.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "hal/thread/thread_pool.h"
#include "log_capture.h"
#include "math/random/random.h"

namespace tvk::game {
namespace {

using Section = CombinedLocation::Section;
constexpr int SQUARE_X = 50, SQUARE_Z = 51;
// A square is 64 tiles wide, so these are world tiles: 50 * 64 + 10 = 3210 and 51 * 64 + 20 =
// 3284. Calls that take a position inside the square use the 10 and 20 directly, so both forms
// must be changed together.
constexpr int TILE_X = SQUARE_X * 64 + 10, TILE_Z = SQUARE_Z * 64 + 20;

// Holds a small world and two decoded location types for the tests of one combined location. A
// test describes sections with Active, hands them to Make, and then reads the results back from
// the combined location: its pass sets for what is drawn, the section entities for what is hidden
// or owned, and Offset for the ground. The types differ in one way that matters here: 70 has
// raiseObjects set and 71 does not, but 71 has an "Open" option.
class CombinedLocationTest : public test::ModelBuildFixture {
protected:
    void SetUp() override {
        ModelBuildFixture::SetUp();
        // A skip inside the base SetUp leaves just that function, so the check is needed to stop
        // here as well. GoogleTest still runs TearDown afterwards, where resetting the empty
        // m_world does nothing.
        if (IsSkipped()) return;
        m_world = tvk::make_shared<tvk::test::TerrainSquareWorld>();
        MapSquareStatusGrid& squares = m_world->GetMapSquares();
        // The same square is given as both ends on each axis, so the grid has the one entry that
        // the next two lines fill in.
        squares.Resize(SQUARE_X, SQUARE_X, SQUARE_Z, SQUARE_Z);
        squares.At(SQUARE_X, SQUARE_Z).mapSquare = tvk::make_shared<tvk::test::TerrainSquare>(SQUARE_X, SQUARE_Z);
        // The status is set to READY by hand, because no loading takes place in these tests.
        squares.At(SQUARE_X, SQUARE_Z).status = &DataStatus::READY;
        cachegen::LocRecord raising;
        raising.width = 1;
        raising.length = 1;
        raising.active = 1;
        raising.raiseObjects = 1;
        m_raising = test::DecodeLoc(70, raising);
        cachegen::LocRecord plain;
        plain.width = 1;
        plain.length = 1;
        plain.active = 1;
        plain.ops[0] = "Open";  // not examine-only: it may highlight
        m_plain = test::DecodeLoc(71, plain);
    }
    void TearDown() override {
        // The world goes before the base fixture is torn down, the reverse of the order in SetUp.
        m_world.reset();
        ModelBuildFixture::TearDown();
    }
    // Builds an interactive one-tile section on level 0, dx tiles along x from the common tile.
    // The key becomes externalId, under which the pass sets file the section's masks, so two
    // sections of one combined location need different keys. A test that needs another level,
    // width or roof level changes the returned copy before Make.
    Section Active(int key, const shared_ptr<LocType>& type, LocShape shape, int dx = 0, int16_t height = 0) {
        Section s;
        s.externalId = key;
        s.level = 0;
        s.renderLevel = 0;
        s.tileX = TILE_X + dx;
        s.tileZ = TILE_Z;
        s.width = s.length = 1;
        s.height = height;
        s.interactive = true;
        s.typeId = type->GetMyID();
        s.locType = type;
        s.locData = LocData(shape, Rotation90::NONE, math::RotTransScale());
        // A tile is 128 units wide and the position is its middle: dx 0 gives x 64, dx 2 gives 2 *
        // 128 + 64 = 320. The box on the next line reaches 64 to either side, so dx 2 spans 256 to
        // 384.
        s.position = {float(dx * 128 + 64), 0.0f, 64.0f};
        s.bounds = math::AABB({s.position.x - 64, 0, 0}, {s.position.x + 64, 100, 128});
        return s;
    }
    // Makes a combined location around an empty model and a fresh node. The sections passed in
    // stay as they were; the entities are found on the stored sections, so tests must read them
    // through GetSections().
    shared_ptr<CombinedLocation> Make(const std::vector<Section>& sections) {
        graphics::GraphNode* node = graphics::GraphNode::Create();
        auto model = make_shared<graphics::Model>();
        auto combined = CombinedLocation::Pool::MakeShared(*m_core, node, m_world, true, false, false, false, model,
                                                           sections);
        // The node learns its entity after the pool has made it, since the pointer does not exist
        // earlier. It is a raw pointer, so the node is no reason for the combined location to stay
        // alive; the caller must hold the returned pointer.
        node->SetEntity(combined.get());
        return combined;
    }
    // Reads the height that locations add to the ground at the common tile, moved by dx. The 10
    // and 20 are that tile's place inside the square, and the first 0 is the level.
    int Offset(int dx = 0) const {
        return m_world->GetMapSquares().At(SQUARE_X, SQUARE_Z).mapSquare->GetLocationHeightOffset(0, 10 + dx, 20, 2);
    }

    shared_ptr<WorldBase> m_world;
    shared_ptr<LocType> m_raising, m_plain;
};

// An empty section list is valid input. With nothing to count, the answer is the shape with value
// zero, and an empty mask map counts as unchanged from the default.
TEST_F(CombinedLocationTest, WithoutSectionsTheMajorityShapeIsZeroAndNoMasksReachTheModel) {
    auto combined = Make({});
    EXPECT_EQ(combined->GetMajorityShape(), LocShape::WALL_STRAIGHT);
    EXPECT_TRUE(combined->GetForwardSet().GetRenderMasks().empty());
    EXPECT_FALSE(combined->GetForwardSet().CheckIfActiveSectionsChangedFromDefault());
}

TEST_F(CombinedLocationTest, TheMajorityShapeCountsSectionsAndBreaksTiesTowardsTheSmallerShape) {
    // The first row has two roofs against one wall, so the count decides. The second is a tie of
    // one each and gives WALL_L although it is listed last, so the order of the sections does not
    // matter. In the third, two of a kind beat the single ground decoration.
    struct Case {
        std::vector<LocShape> shapes;
        LocShape expected;
    } const cases[] = {
        {{LocShape::ROOF_STRAIGHT, LocShape::WALL_L, LocShape::ROOF_STRAIGHT}, LocShape::ROOF_STRAIGHT},
        {{LocShape::ROOF_STRAIGHT, LocShape::WALL_L}, LocShape::WALL_L},
        {{LocShape::GROUNDDECOR, LocShape::WALLDECOR_DIAGONAL_BOTH_ALT, LocShape::WALLDECOR_DIAGONAL_BOTH_ALT},
         LocShape::WALLDECOR_DIAGONAL_BOTH_ALT},
    };
    for (const Case& c : cases) {
        std::vector<Section> sections;
        for (LocShape shape : c.shapes) {
            // These sections get no type and are not made interactive, which shows that the
            // majority is taken from locData alone and does not need active sections.
            Section s;
            s.externalId = int(sections.size());
            s.locData = LocData(shape, Rotation90::NONE, {});
            sections.push_back(s);
        }
        EXPECT_EQ(Make(sections)->GetMajorityShape(), c.expected);
    }
}

TEST_F(CombinedLocationTest, GetIDWarnsAndAnswersMinusOne) {
    auto combined = Make({});
    // The capture has to exist before GetID is called, or the warning would be logged with nobody
    // listening.
    tvk::test::LogCapture log;
    EXPECT_EQ(combined->GetID(), -1);
    EXPECT_TRUE(log.Contains("CombinedLocation::GetID() called which is not really appropriate"));
}

TEST_F(CombinedLocationTest, MaskOperationsReportChangesAndDropEmptyEntries) {
    // The set is used here without a combined location around it. It needs no more of a section
    // than its externalId, the 7 that the look-ups below use as key.
    CombinedLocation::SectionsToRender set;
    Section a;
    a.externalId = 7;
    // Cleared by hand, so that the check further down proves that none of the calls in between
    // raised it.
    set.m_masksChanged = false;
    EXPECT_TRUE(set.HideSection(a, 1));
    EXPECT_FALSE(set.HideSection(a, 1));  // already hidden
    // Bit 1 is already set but bit 4 is new, so this still counts as a change and the stored bits
    // become 5. The result is false just when the call alters no bit at all.
    EXPECT_TRUE(set.HideSection(a, 1 | 4));
    EXPECT_FALSE(set.UnhideSection(a, 2));  // not set: nothing
    EXPECT_TRUE(set.IsHidden(a, 4));
    // Takes 5 down to 0. An entry whose bits are all clear is removed from the map and not kept as
    // a zero, which is why both maps are empty next.
    EXPECT_TRUE(set.UnhideSection(a, 1 | 4));
    EXPECT_TRUE(set.GetMasks().empty());
    EXPECT_TRUE(set.GetRenderMasks().empty());
    EXPECT_FALSE(set.m_masksChanged);  // the set's own ops leave the flag to the owner

    // Customisation bits are kept apart from the hide bits: the section has an entry and counts as
    // changed, yet it is still visible.
    EXPECT_TRUE(set.AppendSectionRenderCustomisationMask(a, 1));
    EXPECT_TRUE(set.CheckIfActiveSectionsChangedFromDefault());
    EXPECT_TRUE(set.GetRenderMasks().at(7).IsVisible());
    EXPECT_TRUE(set.GetRenderMasks().at(7).HasCustomisationMask(1));
    EXPECT_FALSE(set.RemoveSectionRenderCustomisationMask(a, 2));
    // Bit 2 was not set, but bit 1 was, so the call reports a change. Removing bit 2 alone, one
    // line earlier, did not.
    EXPECT_TRUE(set.RemoveSectionRenderCustomisationMask(a, 1 | 2));
    EXPECT_TRUE(set.GetMasks().empty());
    // A roof bit alone is no change from the default.
    EXPECT_TRUE(set.HideSection(a, 2));
    EXPECT_FALSE(set.CheckIfActiveSectionsChangedFromDefault());
    // The section is hidden in the render masks all the same, so the check above cannot by itself
    // tell whether a view needs the masks. The sets have m_roofActive for the roof case.
    EXPECT_TRUE(set.GetRenderMasks().at(7).IsHidden());
}

TEST_F(CombinedLocationTest, ReHidingAHiddenSectionLeavesTheMasksAndTheFlagAlone) {
    auto combined = Make({Active(3, m_plain, LocShape::CENTREPIECE_STRAIGHT)});
    const Section& section = combined->GetSections()[0];
    combined->HideSection(section, CombinedLocation::HIDE_REQUESTED);
    ASSERT_TRUE(combined->GetForwardSet().IsHidden(section, CombinedLocation::HIDE_REQUESTED));
    ASSERT_TRUE(section.sectionEntity->IsHidden());
    // A copy and not a reference, so that the second hide cannot change what it is compared with.
    const auto before = combined->GetForwardSet().GetMasks();
    // The first hide went through the combined location, which may raise the flag. Clearing it
    // here means that a raised flag below could come from the repeated hide alone.
    combined->GetForwardSet().m_masksChanged = false;
    combined->HideSection(section, CombinedLocation::HIDE_REQUESTED);
    EXPECT_FALSE(combined->GetForwardSet().m_masksChanged);
    ASSERT_EQ(combined->GetForwardSet().GetMasks().size(), before.size());
    EXPECT_EQ(combined->GetForwardSet().GetMasks().at(3).hide, before.at(3).hide);
    // One call on the combined location reaches all three sets, whereas HideSection on a set, as
    // in the test above, changes that set alone.
    for (const auto* set : {&combined->GetShadowAndReflectionSet(), &combined->GetMinimapSet()}) {
        EXPECT_TRUE(set->IsHidden(section, CombinedLocation::HIDE_REQUESTED));
    }
}

TEST_F(CombinedLocationTest, ActiveSectionsGetEntitiesThatFindTheirOwner) {
    // With nothing but a key filled in, the section is not active. It keeps its place in the list,
    // but its sectionEntity stays null, so code that walks the sections must check the pointer.
    Section inactive;
    inactive.externalId = 9;
    auto combined = Make({Active(3, m_plain, LocShape::CENTREPIECE_STRAIGHT, 2), inactive});
    const Section& section = combined->GetSections()[0];
    ASSERT_NE(section.sectionEntity, nullptr);
    EXPECT_EQ(combined->GetSections()[1].sectionEntity, nullptr);
    EXPECT_EQ(section.sectionEntity->GetOwner(), combined.get());
    EXPECT_EQ(section.sectionEntity->GetID(), 71);
    EXPECT_EQ(section.sectionEntity->GetLocationInterfaceType(), LocationInterface::COMBINED_LOCATION_SECTION);
    EXPECT_EQ(section.sectionEntity->GetEntityType(), ENTITY_TYPE_COMBINEDLOCATIONSECTION);
    EXPECT_EQ(section.sectionEntity->GetLocationWidth(), 1);
    EXPECT_FALSE(combined->IsHighlightingDirty());
    // The notice goes in at the section entity and comes out at the owner: the entity finds its
    // combined location and flags it, so that a later UpdateHighlighting knows there is work.
    section.sectionEntity->NotifyMouseover(5);
    EXPECT_TRUE(combined->IsHighlightingDirty());
    // Its box is in its own space: the position is taken out.
    EXPECT_FLOAT_EQ(section.sectionEntity->GetAABB().GetMin().x, -64.0f);
    EXPECT_FLOAT_EQ(section.sectionEntity->GetAABB().GetMax().x, 64.0f);

    // A section without a parent node has no owner.
    CombinedLocationSection orphan(graphics::GraphNode::Create(), nullptr, 0, 0, 0, m_plain,
                                   LocData(LocShape::CENTREPIECE_STRAIGHT, Rotation90::NONE, {}), false, 0, 0,
                                   math::AABB(), 0);
    EXPECT_EQ(orphan.GetOwner(), nullptr);
    orphan.NotifyInteracted(3);  // flags nothing, no owner to reach
}

// The last argument picks the kind of look-up: a LocShape finds the section by its layer on the
// tile, a plain number finds it by type id. Both also need the level to match.
TEST_F(CombinedLocationTest, FindActiveSectionAnswersTheSharedEmptyPointerOnAnEmptyTile) {
    auto combined = Make({Active(3, m_plain, LocShape::CENTREPIECE_STRAIGHT, 0),
                          Active(4, m_raising, LocShape::WALL_STRAIGHT, 1)});
    EXPECT_EQ(combined->FindActiveSection(0, TILE_X, TILE_Z, LocShape::CENTREPIECE_STRAIGHT),
              combined->GetSections()[0].sectionEntity);
    EXPECT_EQ(combined->FindActiveSection(0, TILE_X + 1, TILE_Z, 70), combined->GetSections()[1].sectionEntity);
    // Bound as a reference on purpose. The answer for "not found" is one shared empty pointer,
    // recognised here by its address, and a copy would have an address of its own.
    const shared_ptr<CombinedLocationSection>& none = combined->FindActiveSection(0, TILE_X + 5, TILE_Z, 71);
    EXPECT_EQ(&none, &CombinedLocationSection::NullSection);
    EXPECT_EQ(&combined->FindActiveSection(0, TILE_X, TILE_Z, LocShape::WALL_STRAIGHT),
              &CombinedLocationSection::NullSection);  // another layer
    EXPECT_EQ(&combined->FindActiveSection(1, TILE_X, TILE_Z, 71), &CombinedLocationSection::NullSection);
}

// Both sections stand on the same tile with the same type, so it is the shape that tells them
// apart.
TEST_F(CombinedLocationTest, HideAndUnhideActiveSectionsByTileAndShape) {
    auto combined = Make({Active(3, m_plain, LocShape::CENTREPIECE_STRAIGHT, 0),
                          Active(4, m_plain, LocShape::WALL_STRAIGHT, 0)});
    const Section& centre = combined->GetSections()[0];
    const Section& wall = combined->GetSections()[1];
    EXPECT_FALSE(combined->HideActiveSection(71, 0, TILE_X + 1, TILE_Z, LocShape::CENTREPIECE_STRAIGHT));
    // The id -1 accepts any type, and the diagonal shape finds the straight centre piece because
    // both belong to one layer. The wall on the same tile is in another layer and stays.
    EXPECT_TRUE(combined->HideActiveSection(-1, 0, TILE_X, TILE_Z, LocShape::CENTREPIECE_DIAGONAL));
    EXPECT_TRUE(centre.sectionEntity->IsHidden());
    EXPECT_FALSE(wall.sectionEntity->IsHidden());
    // The section matches but is hidden already. The result says whether something was hidden by
    // this call, not whether a section was found.
    EXPECT_FALSE(combined->HideActiveSection(-1, 0, TILE_X, TILE_Z, LocShape::CENTREPIECE_STRAIGHT));  // done
    // Showing a section again also compares the rotation, which hiding does not ask for. On a
    // mismatch the answer is null and the section stays hidden, as the successful call below
    // relies on.
    EXPECT_EQ(combined->UnhideActiveSection(71, 0, TILE_X, TILE_Z, LocShape::CENTREPIECE_STRAIGHT,
                                            Rotation90::QUARTER),
              nullptr);  // other rotation
    EXPECT_EQ(combined->UnhideActiveSection(71, 0, TILE_X, TILE_Z, LocShape::CENTREPIECE_STRAIGHT, Rotation90::NONE),
              centre.sectionEntity);
    EXPECT_FALSE(centre.sectionEntity->IsHidden());
    EXPECT_TRUE(combined->GetForwardSet().GetMasks().empty());

    // This form takes no tile and acts on the whole layer: WALL_L hides a section of shape
    // WALL_STRAIGHT, and WALL_STRAIGHT brings it back.
    combined->HideSection(LocShape::WALL_L);  // the wall layer
    EXPECT_TRUE(wall.sectionEntity->IsHidden());
    EXPECT_FALSE(centre.sectionEntity->IsHidden());
    combined->UnhideSection(LocShape::WALL_STRAIGHT);
    EXPECT_FALSE(wall.sectionEntity->IsHidden());
}

// What a location container's change requests do to the sections of the
// combined locations it holds.
class CombinedLocationContainerTest : public CombinedLocationTest {
protected:
    void SetUp() override {
        CombinedLocationTest::SetUp();
        if (IsSkipped()) return;
        // The container covers local tiles 0 to 63 on both axes, the whole square, so the tiles at
        // 10 and beyond used by the requests lie inside it.
        m_container = std::make_unique<LocationContainer>(graphics::GraphNode::Create(), m_world, nullptr, SQUARE_X,
                                                          SQUARE_Z, 0, 0, 63, 63);
        m_container->GetNode()->SetEntity(m_container.get());
        // Target and current level of detail start out equal, so the container counts as finished.
        // IsAtTargetLOD then turns false just when a request leaves something to be built.
        m_container->SetTargetLOD(LOD_LEVEL_MAX);
        m_container->SetCurrentLOD(LOD_LEVEL_MAX);
        // A centre piece on the first tile, a wall beside it.
        m_combined = Make({Active(3, m_plain, LocShape::CENTREPIECE_STRAIGHT, 0),
                           Active(4, m_plain, LocShape::WALL_STRAIGHT, 1)});
        // The fixture keeps its own pointer as well, so the tests can look at the sections without
        // asking the container for them.
        m_container->AddCombinedLocation(2, m_combined);
    }
    void TearDown() override {
        m_combined.reset();
        // The container was made with the world, so it goes before the base TearDown lets go of
        // the world.
        m_container.reset();
        CombinedLocationTest::TearDown();
    }
    // Builds a request for the tile dx steps from the common one, in the same unrotated state that
    // Active gives its sections, so the two match. A seq of -1 stands for no animation.
    static ChangeLocationRequest Request(ChangeLocationRequestType type, int id, int dx, LocShape shape,
                                         int seq = -1) {
        return ChangeLocationRequest(type, id, seq, CoordGrid(0, SQUARE_X, SQUARE_Z, 10 + dx, 20),
                                     LocData(shape, Rotation90::NONE, math::RotTransScale()), false);
    }
    const shared_ptr<CombinedLocationSection>& Centre() const { return m_combined->GetSections()[0].sectionEntity; }
    const shared_ptr<CombinedLocationSection>& Wall() const { return m_combined->GetSections()[1].sectionEntity; }
    // A hide is recorded in two places, on the section entity and in the masks of the pass sets.
    // This reads the masks; the tests check it next to IsHidden on the entity because the two must
    // agree after a request.
    bool CentreMasked() const {
        return m_combined->GetForwardSet().IsHidden(m_combined->GetSections()[0], CombinedLocation::HIDE_REQUESTED);
    }

    std::unique_ptr<LocationContainer> m_container;
    shared_ptr<CombinedLocation> m_combined;
};

TEST_F(CombinedLocationContainerTest, ADeleteHidesTheSectionThereAndTheMapsOwnTypeShowsItAgain) {
    using Type = ChangeLocationRequestType;
    // The request asks for a diagonal centre piece and still finds the straight one, as the layer
    // is what counts here too.
    EXPECT_EQ(m_container->FindLocation(Request(Type::CHANGE, 71, 0, LocShape::CENTREPIECE_DIAGONAL), false),
              Centre());
    // Local x 11 is the common tile's 10 plus 1, where the wall stands. The next look-up uses the
    // same tile with a type that is not there and gets null.
    EXPECT_EQ(m_container->FindLocation(CoordGrid(0, SQUARE_X, SQUARE_Z, 11, 20), 71), Wall());
    EXPECT_EQ(m_container->FindLocation(CoordGrid(0, SQUARE_X, SQUARE_Z, 11, 20), 70), nullptr);

    // Id -1: nothing standalone there, so the merged centre piece is hidden.
    EXPECT_EQ(Request(Type::CHANGE, ChangeLocationRequest::ANY_LOCATION, 0, LocShape::CENTREPIECE_STRAIGHT)
                  .ActionRequest(*m_container),
              nullptr);
    EXPECT_TRUE(Centre()->IsHidden());
    EXPECT_TRUE(CentreMasked());
    EXPECT_FALSE(Wall()->IsHidden());
    EXPECT_TRUE(m_container->GetDynamicChangedLocations().empty());

    // The same type back at the place: the section shows again, nothing new is made.
    const shared_ptr<LocationInterface> back =
        Request(Type::CHANGE, 71, 0, LocShape::CENTREPIECE_STRAIGHT).ActionRequest(*m_container);
    EXPECT_EQ(back, Centre());
    EXPECT_FALSE(Centre()->IsHidden());
    EXPECT_FALSE(CentreMasked());
    EXPECT_TRUE(m_container->GetDynamicChangedLocations().empty());
    // Nothing new has to be built, so the container is still complete.
    EXPECT_TRUE(m_container->IsAtTargetLOD());

    // Another type there makes a dynamic location; the section stays until it is built.
    const shared_ptr<LocationInterface> other =
        Request(Type::CHANGE, 55, 0, LocShape::CENTREPIECE_STRAIGHT).ActionRequest(*m_container);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetID(), 55);
    EXPECT_EQ(m_container->GetDynamicChangedLocations().size(), 1u);
    EXPECT_FALSE(Centre()->IsHidden());
    // The new location of type 55 is not built yet, which puts the container below its target.
    // Until then the merged piece stays visible, so the tile does not go bare in between.
    EXPECT_FALSE(m_container->IsAtTargetLOD());

    // Reset: the dynamic location goes and a hidden section shows again.
    EXPECT_TRUE(m_container->HideLocation(Request(Type::CHANGE, 71, 0, LocShape::CENTREPIECE_STRAIGHT)));
    // The section is hidden by now, so a second request has nothing to do and says so.
    EXPECT_FALSE(m_container->HideLocation(Request(Type::CHANGE, 71, 0, LocShape::CENTREPIECE_STRAIGHT)));
    EXPECT_TRUE(m_container->ResetLocation(Request(Type::CHANGE, 71, 0, LocShape::CENTREPIECE_STRAIGHT)));
    EXPECT_FALSE(Centre()->IsHidden());
    EXPECT_TRUE(m_container->GetDynamicChangedLocations().empty());
    // The first reset removed the dynamic location and showed the section. Nothing is left to
    // undo, so the result is false.
    EXPECT_FALSE(m_container->ResetLocation(Request(Type::CHANGE, 71, 0, LocShape::CENTREPIECE_STRAIGHT)));
}

TEST_F(CombinedLocationContainerTest, AnimatingAMergedLocationMakesAnAnimatableStandaloneCopy) {
    const shared_ptr<LocationInterface> found =
        Request(ChangeLocationRequestType::ANIMATE, 71, 0, LocShape::CENTREPIECE_STRAIGHT, 77)
            .ActionRequest(*m_container);
    EXPECT_EQ(found, Centre());  // the occupant, not the copy
    ASSERT_EQ(m_container->GetDynamicChangedLocations().size(), 1u);
    // The reference is to the Location itself and not to the pointer in the list, so it stays good
    // if the list grows, as long as the location is kept in it.
    const Location& copy = *m_container->GetDynamicChangedLocations()[0];
    EXPECT_TRUE(copy.IsAnimatable());
    EXPECT_EQ(copy.GetID(), 71);  // the section's type
    EXPECT_EQ(copy.GetServerX(), TILE_X);
    EXPECT_EQ(copy.GetShape(), LocShape::CENTREPIECE_STRAIGHT);
    EXPECT_EQ(copy.GetPendingOverrideSeqID(), 77);
    EXPECT_EQ(copy.GetNode()->GetParent(), m_container->GetNode());
    // The copy carries a request with the id ANY_LOCATION, the same id that hid the merged piece
    // in the test above, and not the 71 that was asked for. Its own type is still 71.
    ASSERT_NE(copy.GetChangeRequest(), nullptr);
    EXPECT_EQ(copy.GetChangeRequest()->GetLocationID(), ChangeLocationRequest::ANY_LOCATION);
    // The merged piece shows until the copy is built and replaces it.
    EXPECT_FALSE(Centre()->IsHidden());

    // A standalone occupant plays the animation itself.
    EXPECT_EQ(Request(ChangeLocationRequestType::ANIMATE, 71, 0, LocShape::CENTREPIECE_STRAIGHT, 78)
                  .ActionRequest(*m_container)
                  .get(),
              &copy);
    // The second request found the copy from the first one and changed its pending sequence from
    // 77 to 78; the count of one below shows that no further copy was made.
    EXPECT_EQ(copy.GetPendingOverrideSeqID(), 78);
    EXPECT_EQ(m_container->GetDynamicChangedLocations().size(), 1u);
    // Nothing there: nothing to animate.
    EXPECT_EQ(Request(ChangeLocationRequestType::ANIMATE, 71, 9, LocShape::CENTREPIECE_STRAIGHT, 77)
                  .ActionRequest(*m_container),
              nullptr);
}

TEST_F(CombinedLocationContainerTest, ShapesAndAreasHideAndShowSectionsAndDynamicLocations) {
    m_container->HideLocations(LocShape::WALL_STRAIGHT);
    EXPECT_TRUE(Wall()->IsHidden());
    EXPECT_FALSE(Centre()->IsHidden());
    m_container->UnhideLocations(LocShape::WALL_STRAIGHT);
    EXPECT_FALSE(Wall()->IsHidden());

    // Both sections hidden; three dynamic locations, one in the box.
    using Type = ChangeLocationRequestType;
    ASSERT_TRUE(m_container->HideLocation(Request(Type::CHANGE, -1, 0, LocShape::CENTREPIECE_STRAIGHT)));
    ASSERT_TRUE(m_container->HideLocation(Request(Type::CHANGE, -1, 1, LocShape::WALL_STRAIGHT)));
    // One row lies inside the box that is reset, one is too far along x, and one has the right
    // position on another level.
    struct Dynamic {
        int level;
        float x;
        bool goes;
    } const dynamics[] = {{0, 64, true}, {0, 1000, false}, {1, 64, false}};
    std::vector<const LocationInterface*> placed;
    for (const Dynamic& d : dynamics) {
        // The three requests need places of their own, or a later one could meet an earlier
        // location. The tiles come out as 30 on level 0, 30 + 1000 / 128 = 37 on level 0, and 30
        // on level 1.
        ChangeLocationRequest request(Type::CHANGE, 55, -1, CoordGrid(d.level, SQUARE_X, SQUARE_Z, 30 + int(d.x / 128), 20),
                                      LocData(LocShape::CENTREPIECE_STRAIGHT, Rotation90::NONE, {}), false);
        const shared_ptr<LocationInterface> location = m_container->ChangeLocation(request);
        // The node is moved by hand away from its tile. Tile 30 would begin at 30 * 128 = 3840,
        // far outside the box, so the first row can go just because its node stands at 64: the
        // area is tested against the node's position.
        static_cast<Location&>(*location).GetNode()->SetTranslation({d.x, 0.0f, 64.0f});
        // Kept to compare addresses and for nothing else. The reset may free the first location,
        // so these pointers must not be followed afterwards.
        placed.push_back(location.get());
    }
    // The centre section's entity stands at (64, 64); the wall's at (192, 64).
    m_container->ResetArea(CoordFine(0, 0.0f, 0.0f), CoordFine(0, 127.0f, 127.0f));
    EXPECT_FALSE(Centre()->IsHidden());
    EXPECT_TRUE(Wall()->IsHidden());
    const auto& left = m_container->GetDynamicChangedLocations();
    for (size_t i = 0; i < std::size(dynamics); ++i) {
        const bool there = std::any_of(left.begin(), left.end(), [&](const shared_ptr<Location>& l) {
            return l.get() == placed[i];
        });
        EXPECT_EQ(there, !dynamics[i].goes) << i;
    }
}

TEST_F(CombinedLocationTest, SoundOnlySectionsAreHiddenInEverySet) {
    Section sound;
    sound.externalId = 12;
    // The flag alone marks the section; it has no type and no entity, so the hide has to show up
    // in the masks.
    sound.marrow5Only = true;
    Section shown;
    shown.externalId = 13;
    auto combined = Make({sound, shown});
    combined->HideHiddenAudioCombinableSections();
    // The braced list in the loop needs a single element type, and going through a const reference
    // gives the three getters the same constness.
    const CombinedLocation& c = *combined;
    for (const auto* set : {&c.GetForwardSet(), &c.GetShadowAndReflectionSet(), &c.GetMinimapSet()}) {
        EXPECT_TRUE(set->IsHidden(combined->GetSections()[0], CombinedLocation::HIDE_REQUESTED));
        EXPECT_FALSE(set->IsHidden(combined->GetSections()[1], CombinedLocation::HIDE_REQUESTED));
    }
}

// Hidden and roof-removed together take the raise out once; it comes back
// once, when both are clear.
TEST_F(CombinedLocationTest, HidingAndRoofRemovalTakeTheRaiseOutOnlyOnce) {
    auto combined = Make({Active(3, m_raising, LocShape::CENTREPIECE_STRAIGHT, 0, 300)});
    const Section& section = combined->GetSections()[0];
    CombinedLocationSection& entity = *section.sectionEntity;
    // The job raised the ground when it made the location.
    m_world->GetHeightMap().AddLocationHeightOffset(0, TILE_X, TILE_Z, 1, 1, 0, 300);
    ASSERT_EQ(Offset(), 300);

    // Two bits share one raise. "hide" takes the 300 out; "roof" must not take it out again, which
    // would give -300. "unroof" and "unhide" each leave the other bit set, so the offset stays 0.
    // The next "unroof" clears the last bit and gives 300 back, and repeating it must not make
    // 600.
    struct Step {
        const char* what;
        uint8_t bits;
        bool hide;
        int offset;
    } const steps[] = {
        {"hide", CombinedLocation::HIDE_REQUESTED, true, 0},
        {"roof", CombinedLocation::HIDE_ROOF, true, 0},
        {"unroof", CombinedLocation::HIDE_ROOF, false, 0},
        {"roof again", CombinedLocation::HIDE_ROOF, true, 0},
        {"unhide", CombinedLocation::HIDE_REQUESTED, false, 0},
        {"unroof", CombinedLocation::HIDE_ROOF, false, 300},
        {"unroof twice", CombinedLocation::HIDE_ROOF, false, 300},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.hide) {
            combined->HideSection(section, s.bits);
        } else {
            combined->UnhideSection(section, s.bits);
        }
        EXPECT_EQ(Offset(), s.offset);
    }
    EXPECT_FALSE(entity.IsHidden());
    EXPECT_FALSE(entity.IsRoofRemoved());
    // A neighbour tile was never touched.
    EXPECT_EQ(Offset(1), 0);
}

TEST_F(CombinedLocationTest, ASectionThatDoesNotRaiseLeavesTheHeightMapAlone) {
    auto combined = Make({Active(3, m_plain, LocShape::CENTREPIECE_STRAIGHT, 0, 300)});
    combined->HideSection(combined->GetSections()[0], CombinedLocation::HIDE_REQUESTED);
    // The section does carry a height of 300, but its type does not raise. Had the hide used the
    // height regardless, the offset would be -300.
    EXPECT_EQ(Offset(), 0);
}

// Ground decoration shown again clears only its own bit: the entity is
// shown, while the request still keeps the faces out of the model.
TEST_F(CombinedLocationTest, ShowingGroundDecorationLeavesARequestedHideInTheMasks) {
    Section decor = Active(5, m_plain, LocShape::GROUNDDECOR);
    decor.groundDecoration = true;
    auto combined = Make({decor});
    const Section& section = combined->GetSections()[0];
    CombinedLocation::SectionsToRender& forward = combined->GetForwardSet();
    combined->HideSection(section, CombinedLocation::HIDE_REQUESTED);
    // The flag says whether ground decoration is to be hidden: true hides it and false shows it.
    // The section now has two reasons to be hidden, the request and the decoration bit.
    combined->UpdateGroundDecorVisibility(forward, true);
    EXPECT_TRUE(forward.m_groundDecorHidden);
    EXPECT_TRUE(forward.IsHidden(section, CombinedLocation::HIDE_GROUND_DECORATION));
    forward.m_masksChanged = false;
    combined->UpdateGroundDecorVisibility(forward, true);  // already so: nothing
    EXPECT_FALSE(forward.m_masksChanged);

    combined->UpdateGroundDecorVisibility(forward, false);
    EXPECT_FALSE(forward.IsHidden(section, CombinedLocation::HIDE_GROUND_DECORATION));
    EXPECT_TRUE(forward.IsHidden(section, CombinedLocation::HIDE_REQUESTED));
    EXPECT_FALSE(section.sectionEntity->IsHidden());
    // Entity and masks disagree here. The entity was shown again, but the bit of the request is
    // still in the set, and any one hide bit is enough to keep the section out of the drawing.
    EXPECT_TRUE(forward.GetRenderMasks().at(5).IsHidden());
}

// Under a render level below the section's level with a remove-roof level
// reaching it, a tile without link bit 8 hides its roof; level 4 shows all.
TEST_F(CombinedLocationTest, TheRenderLevelHidesRoofsOfTheLevelsAboveIt) {
    // Three roofs against render level 0. The first is on level 1 and its remove-roof level 0
    // reaches the render level, so it goes. The second is on level 0 itself, which is not above
    // it. The third is on level 1, but its remove-roof level of -1 stays below 0, so it is kept.
    Section upper = Active(6, m_plain, LocShape::ROOF_STRAIGHT);
    upper.level = 1;
    upper.maxRemoveRoofLevel = 0;
    Section ground = Active(7, m_plain, LocShape::ROOF_STRAIGHT, 1);
    ground.maxRemoveRoofLevel = 0;
    Section never = Active(8, m_plain, LocShape::ROOF_STRAIGHT, 2);
    never.level = 1;
    never.maxRemoveRoofLevel = -1;
    auto combined = Make({upper, ground, never});
    CombinedLocation::SectionsToRender& forward = combined->GetForwardSet();
    combined->NonSelectiveRemoveRoofHideUnhide(0, true, forward);
    EXPECT_TRUE(forward.IsHidden(combined->GetSections()[0], CombinedLocation::HIDE_ROOF));
    // State 1 on the section goes with the roof bit in the set and the roof-removed mark on the
    // entity; the three are changed together.
    EXPECT_EQ(combined->GetSections()[0].roofState, 1);
    EXPECT_TRUE(combined->GetSections()[0].sectionEntity->IsRoofRemoved());
    EXPECT_FALSE(forward.IsHidden(combined->GetSections()[1], CombinedLocation::HIDE_ROOF));
    EXPECT_FALSE(forward.IsHidden(combined->GetSections()[2], CombinedLocation::HIDE_ROOF));
    EXPECT_TRUE(forward.m_roofActive);

    // No section stands above level 4, so the bits are taken back, the emptied entries vanish, and
    // the set no longer counts as having roofs removed.
    combined->NonSelectiveRemoveRoofHideUnhide(4, true, forward);
    EXPECT_TRUE(forward.GetMasks().empty());
    EXPECT_FALSE(combined->GetSections()[0].sectionEntity->IsRoofRemoved());
    EXPECT_FALSE(forward.m_roofActive);
}

// A view of one pass kind; drawing nothing, it only tells the entities
// which kind of view asks.
class KindOfPass final : public graphics::RenderPass {
public:
    explicit KindOfPass(graphics::RenderPassType type) : RenderPass(type) {}
    void Render(graphics::MW7Core&, const render::DrawCallState&, graphics::EffectManager&,
                const graphics::SceneViewData&, graphics::DrawableQueue&) override {}
};

// Keeps a pass and the view that points at it together. The view stores the address of the member,
// so a copied or moved ViewOfKind would have a view that still points into the old one.
struct ViewOfKind {
    explicit ViewOfKind(graphics::RenderPassType type) : pass(type) { view.RenderPassPushBack(&pass); }
    // Declared ahead of the view, so that it is built first and destroyed last, and the view's
    // pointer is good for as long as the view exists.
    KindOfPass pass;
    graphics::SceneViewData view;
};

// The forward view draws to the world's maximum render level; the minimap
// keeps its own (0) whatever the world draws to.
TEST_F(CombinedLocationTest, TheForwardViewHidesRoofsAboveTheWorldsRenderLevel) {
    Section upper = Active(6, m_plain, LocShape::ROOF_STRAIGHT);
    upper.level = 1;
    upper.maxRemoveRoofLevel = 0;
    auto combined = Make({upper});
    const Section& section = combined->GetSections()[0];
    ViewOfKind forward(graphics::RenderPassType::FORWARD_LIGHTING);
    ViewOfKind minimap(graphics::RenderPassType::MINIMAP);
    struct Case {
        int worldLevel;
        // The levels go down and up again, so that the same section is hidden, shown, hidden and
        // shown on one set. At level 1 the level-1 roof is not above the render level and stays.
        bool forwardHidden;
    } const cases[] = {{3, false}, {0, true}, {1, false}, {0, true}, {3, false}};
    // A null answer means that no masks are needed.
    EXPECT_EQ(combined->CalculateSectionsToRender(forward.view), nullptr) << "nothing hidden yet: the whole model";
    for (const Case& c : cases) {
        m_world->SetMaxRenderLevel(c.worldLevel);
        // Once a roof was hidden the set stays in use (roof active) until
        // a view draws every level; what it hides is what counts.
        const graphics::FaceGroupRenderMasksMap* masks = combined->CalculateSectionsToRender(forward.view);
        // A section counts as hidden just if there is a map, it has key 6, and that entry hides.
        // The order matters, as at would throw on a missing key.
        EXPECT_EQ(masks != nullptr && masks->count(6) != 0 && masks->at(6).IsHidden(), c.forwardHidden)
            << c.worldLevel;
        EXPECT_EQ(combined->GetForwardSet().IsHidden(section, CombinedLocation::HIDE_ROOF), c.forwardHidden);
        EXPECT_EQ(section.sectionEntity->IsRoofRemoved(), c.forwardHidden);
        const graphics::FaceGroupRenderMasksMap* mini = combined->CalculateSectionsToRender(minimap.view);
        // The minimap draws to level 0 at every world level in the table, so its roof is hidden
        // each time and the masks are not null.
        ASSERT_NE(mini, nullptr) << c.worldLevel;
        EXPECT_TRUE(mini->at(6).IsHidden());
    }
}

// With selective removal the world's painting decides, not the render
// level: the section under the painted roof goes, so does a wide centre
// piece with one tile under it, and a new painting without them brings
// both back.
TEST_F(CombinedLocationTest, SelectiveRoofRemovalHidesWhatStandsUnderThePaintedRoof) {
    m_world->SetCentreSquarePosition(SQUARE_X, SQUARE_Z);
    m_world->SetRemoveRoofSelective(true);
    m_world->SetMaxRenderLevel(0);  // would hide every level-1 roof if it counted
    Section roofed = Active(1, m_plain, LocShape::ROOF_STRAIGHT);
    roofed.level = 1;
    roofed.maxRemoveRoofLevel = 0;
    // At dx -1 and two tiles wide it covers 3209 and 3210, and 3210 is the tile painted below. The
    // narrow piece after it starts on the same tile but covers 3209 alone, so it stays.
    Section wide = Active(2, m_plain, LocShape::CENTREPIECE_STRAIGHT, -1);
    wide.level = 1;
    wide.width = 2;
    Section narrow = Active(3, m_plain, LocShape::CENTREPIECE_STRAIGHT, -1);
    narrow.level = 1;
    Section elsewhere = Active(4, m_plain, LocShape::ROOF_STRAIGHT, 3);
    elsewhere.level = 1;
    elsewhere.maxRemoveRoofLevel = 0;
    auto combined = Make({roofed, wide, narrow, elsewhere});
    ViewOfKind forward(graphics::RenderPassType::FORWARD_LIGHTING);
    RemoveRoof& roofs = m_world->GetRemoveRoof();
    // The painting belongs to a tick: moving on to a new one starts it empty. So the tick has to
    // be set before the roof is painted, or the paint would be lost.
    ASSERT_TRUE(roofs.SetCurrentTick(m_world->GetLinkMap(), 5, m_world.get()));
    roofs.SetRoofRemoved(1, uint32_t(TILE_X), uint32_t(TILE_Z), RemoveRoof::TYPE_ROOF);

    const graphics::FaceGroupRenderMasksMap* masks = combined->CalculateSectionsToRender(forward.view);
    ASSERT_NE(masks, nullptr);
    // A reference to the stored sections, so the states read after the second view are the new
    // ones.
    const std::vector<Section>& sections = combined->GetSections();
    // In the order given to Make: 1 for the roof under the paint, 2 for the wide centre piece, and
    // 0 for the two that are kept. Both 1 and 2 set the same roof bit.
    const int expectedState[] = {1, 2, 0, 0};
    for (size_t i = 0; i < sections.size(); ++i) {
        const bool hidden = expectedState[i] != 0;
        EXPECT_EQ(sections[i].roofState, expectedState[i]) << i;
        EXPECT_EQ(combined->GetForwardSet().IsHidden(sections[i], CombinedLocation::HIDE_ROOF), hidden) << i;
        EXPECT_EQ(sections[i].sectionEntity->IsRoofRemoved(), hidden) << i;
    }
    EXPECT_TRUE(combined->GetForwardSet().m_roofActive);

    // Tick 6 comes without any paint. The next view finds nothing to remove, clears both states
    // and goes back to answering null.
    ASSERT_TRUE(roofs.SetCurrentTick(m_world->GetLinkMap(), 6, m_world.get()));
    EXPECT_EQ(combined->CalculateSectionsToRender(forward.view), nullptr);
    for (const Section& section : sections) {
        EXPECT_EQ(section.roofState, 0);
        EXPECT_FALSE(section.sectionEntity->IsRoofRemoved());
    }
    EXPECT_FALSE(combined->GetForwardSet().m_roofActive);
}

TEST_F(CombinedLocationTest, TheWorldsGroundDecorationSwitchHidesItInTheForwardView) {
    Section decor = Active(5, m_plain, LocShape::GROUNDDECOR);
    decor.groundDecoration = true;
    auto combined = Make({decor, Active(6, m_plain, LocShape::CENTREPIECE_STRAIGHT, 1)});
    ViewOfKind forward(graphics::RenderPassType::FORWARD_LIGHTING);
    EXPECT_EQ(combined->CalculateSectionsToRender(forward.view), nullptr);
    World::From(m_world.get())->SetGroundDecorHidden(true);
    const graphics::FaceGroupRenderMasksMap* masks = combined->CalculateSectionsToRender(forward.view);
    ASSERT_NE(masks, nullptr);
    // Section 6 is not in the map at all: an entry is made for what differs from the default, not
    // for each section.
    EXPECT_EQ(masks->size(), 1u);
    EXPECT_TRUE(masks->at(5).IsHidden());
    World::From(m_world.get())->SetGroundDecorHidden(false);
    EXPECT_EQ(combined->CalculateSectionsToRender(forward.view), nullptr);
}

// Nothing fades in over a scene never drawn: the first view shows complete.
TEST_F(CombinedLocationTest, ANewCombinedLocationFadesInOnlyOnceTheMainSceneWasDrawn) {
    struct Case {
        bool drawn, enabled;
        // Both conditions have to hold for a fade of 300; either one missing gives 0.
        uint32_t fade;
    } const cases[] = {{false, true, 0}, {true, true, 300}, {true, false, 0}};
    for (const Case& c : cases) {
        World::From(m_world.get())->SetMainSceneDrawn(c.drawn);
        // A static member shared by all combined locations. The fade time is read from a freshly
        // made one, so this and the world's flag must be set before Make.
        CombinedLocation::m_enableFadeIn = c.enabled;
        EXPECT_EQ(Make({Active(1, m_plain, LocShape::CENTREPIECE_STRAIGHT)})->GetModel()->GetFadeTime(), c.fade)
            << c.drawn << c.enabled;
    }
    // Put back because the value would otherwise carry over into later tests in the same process.
    // EXPECT does not leave the function on failure, so this line is reached in that case too.
    CombinedLocation::m_enableFadeIn = true;
}

// The last camera shrinks the world a thousandfold into the unit screen,
// so the section's box lands on the 200 x 100 scene; one behind the camera
// does not.
TEST_F(CombinedLocationTest, ShownActiveSectionsOnScreenAreOfferedForPicking) {
    SceneManagerBase scene;
    scene.SetGameSceneRect(math::Rect<int>(0, 0, 200, 100));
    math::Matrix44T<float> shrink;
    // A thousandth keeps the sections within the unit range: the first box ends at 128, which
    // becomes 0.128, and the third ends at 384, which becomes 0.384.
    shrink[0].x = shrink[1].y = shrink[2].z = 0.001f;
    m_world->SetLastCameraMatrices(math::Matrix44T<float>(), shrink, shrink);
    cachegen::LocRecord still;
    still.width = still.length = 1;
    still.active = 0;
    const shared_ptr<LocType> inactive = test::DecodeLoc(72, still);
    auto combined = Make({Active(1, m_plain, LocShape::CENTREPIECE_STRAIGHT),
                          Active(2, m_plain, LocShape::CENTREPIECE_STRAIGHT, 1),
                          Active(3, m_plain, LocShape::CENTREPIECE_STRAIGHT, 2)});
    const std::vector<Section>& sections = combined->GetSections();
    // Asks one section to offer itself and tells whether it did. The list is cleared first, so
    // earlier offers do not count, and the one entry must be this very entity.
    const auto offer = [&](const Section& section) {
        m_world->ClearPickableEntities();
        section.sectionEntity->AddPickableEntity(*m_world, math::Matrix44T<float>());
        return m_world->GetPickableEntities().size() == 1 &&
               m_world->GetPickableEntities()[0].get() == section.sectionEntity.get();
    };
    EXPECT_FALSE(offer(sections[0])) << "no scene manager to size the screen";
    // The world gets the address of a local object and outlives it as a fixture member, so the
    // pointer is taken back at the end of the test.
    m_world->SetSceneManager(&scene);
    EXPECT_TRUE(offer(sections[0]));
    EXPECT_TRUE(sections[0].sectionEntity->GetBoundingSphere().IsValid());
    EXPECT_TRUE(sections[0].sectionEntity->GetBoundingCapsule().IsValid());
    combined->HideSection(sections[1], CombinedLocation::HIDE_REQUESTED);
    EXPECT_FALSE(offer(sections[1])) << "hidden";
    // Set on the entity directly and not through the masks, which shows that the entity's own mark
    // is enough to keep it from being offered.
    sections[2].sectionEntity->ActivateRoofRemove();
    EXPECT_FALSE(offer(sections[2])) << "roof removed";
    sections[2].sectionEntity->DeactivateRoofRemove();
    EXPECT_TRUE(offer(sections[2]));

    // A section with effects or sounds but no active type has an entity
    // and is still never picked.
    auto effectsOnly = Make({Active(4, inactive, LocShape::CENTREPIECE_STRAIGHT)});
    ASSERT_NE(effectsOnly->GetSections()[0].sectionEntity, nullptr);
    EXPECT_FALSE(offer(effectsOnly->GetSections()[0])) << "not active";

    math::Matrix44T<float> behind = shrink;
    // A negative w puts the points behind the camera. The same section that was offered before is
    // now refused, with no other change.
    behind[3].w = -1.0f;
    m_world->SetLastCameraMatrices(math::Matrix44T<float>(), shrink, behind);
    EXPECT_FALSE(offer(sections[0])) << "off screen";
    m_world->SetSceneManager(nullptr);
}

// Mode 0 for locations: only the mouse drives the highlight; it rises to
// full in a tick, marks the section, and fades out once the mouse leaves.
TEST_F(CombinedLocationTest, AMousedOverSectionIsHighlightedUntilItFadesOut) {
    SceneManagerBase scene;
    m_world->SetSceneManager(&scene);
    auto combined = Make({Active(3, m_plain, LocShape::CENTREPIECE_STRAIGHT)});
    const Section& section = combined->GetSections()[0];
    EntityHighlightGlobalState& global = scene.GetEntityHighlightGlobalState();

    section.sectionEntity->NotifyPickable(1, true, 100.0f);  // mode 0: nothing
    EXPECT_FALSE(combined->IsHighlightingDirty());
    EXPECT_EQ(section.sectionEntity->GetHighlightState().GetDistance(), 0.0f);

    global.Update(0.02f, 2);
    section.sectionEntity->NotifyMouseover(2);
    ASSERT_TRUE(combined->IsHighlightingDirty());
    // The owner does the work for its flagged sections: it raises the highlight, marks the model
    // and sets the customisation bit in the forward set.
    combined->UpdateHighlighting(2, 0.05f);
    EXPECT_TRUE(combined->GetModel()->HasHighlight());
    EXPECT_FALSE(combined->GetModel()->HasHighlightedSection());
    EXPECT_TRUE(combined->GetForwardSet().HasRenderCustomisationMask(section, CombinedLocation::CUSTOMISATION_HIGHLIGHT));
    // Unlike a roof bit on its own, a highlight does count as a change from the default.
    EXPECT_TRUE(combined->GetForwardSet().CheckIfActiveSectionsChangedFromDefault());

    unsigned tick = 3;
    // No further mouseover is sent, so the highlight fades until the owner has nothing left to
    // update. The limit keeps a highlight that would not fade from looping forever, and the check
    // below then fails. The fade has to end by tick 38, as finishing there leaves tick at 39.
    for (; tick < 40 && combined->IsHighlightingDirty(); ++tick) {
        global.Update(0.02f, tick);
        combined->UpdateHighlighting(tick, 0.02f);
    }
    EXPECT_LT(tick, 40u);
    EXPECT_FALSE(combined->GetModel()->HasHighlight());
    // The customisation bit went with the highlight, and the emptied entry with it.
    EXPECT_TRUE(combined->GetForwardSet().GetMasks().empty());
    m_world->SetSceneManager(nullptr);
}

// Picking notifies sections on the immediate pool's workers, and sections
// of one owner flag it from several workers at once (a thread-sanitizer
// build checks the flag is safe to share).
TEST_F(CombinedLocationTest, SectionsOnPickingWorkersFlagTheirOwnerTogether) {
    auto combined = Make({Active(3, m_plain, LocShape::CENTREPIECE_STRAIGHT)});
    ThreadPool pool(4, "ImmediateTP");
    for (int round = 0; round < 50; ++round) {
        // With nothing highlighted, the update leaves the flag clear again, so the check at the
        // end of the round sees what this round's workers did and not a leftover.
        combined->UpdateHighlighting(unsigned(round), 0.02f);
        pool.RunOnceOnAllThreads("Picking", [&] {
            for (int i = 0; i < 100; ++i) combined->FlagHighlightingDirty();
        });
        EXPECT_TRUE(combined->IsHighlightingDirty());
    }
}

}  // namespace
}  // namespace tvk::game

namespace tvk::game {
namespace {

// The model fixture's core, held by a sound test: the combined location
// needs a core, the sounds need the sound manager's own fixture.
struct CoreHolder : test::ModelBuildFixture {
    // TestBody is pure virtual in GoogleTest, so it needs a body before the fixture can be created
    // as a plain member.
    void TestBody() override {}
    // SetUp and TearDown are protected in the fixture. These two let the sound test, which owns
    // the holder, run them at the right moment.
    void Up() { SetUp(); }
    void Down() { TearDown(); }
    graphics::MW7Core* Core() const { return m_core.get(); }
};

// Joins two fixtures that each want to be the base class: the sound side is inherited and the core
// is borrowed from a held model fixture. Sounding builds a combined location with one sound entry,
// and the tests drive it by calling its update methods themselves.
class CombinedLocationSoundTest : public LocationSoundFixture {
protected:
    void SetUp() override {
        SoundManagerFixture::SetUp();
        m_holder.Up();
        // The held fixture can come back from its SetUp without a core. The pointer is checked
        // because everything after this needs one.
        if (m_holder.Core() == nullptr) GTEST_SKIP() << "no core";
        // A fatal failure inside StartSounds leaves only that function. The wrapper carries it on,
        // so that SetUp stops here as well.
        ASSERT_NO_FATAL_FAILURE(StartSounds());
    }
    void TearDown() override {
        // Reverse order of SetUp. It also runs after a skip, so it has to cope with a holder that
        // has no core.
        m_holder.Down();
        SoundManagerFixture::TearDown();
    }
    // Makes a combined location without world or sections and gives it one sound entry. A
    // background of -1 stands for none, and an empty list of randoms leaves just the background
    // sound.
    shared_ptr<CombinedLocation> Sounding(std::vector<int32_t> randoms, int32_t background = BACKGROUND) {
        graphics::GraphNode* node = graphics::GraphNode::Create();
        auto combined = CombinedLocation::Pool::MakeShared(*m_holder.Core(), node, nullptr, true, false, false, false,
                                                           make_shared<graphics::Model>(),
                                                           std::vector<CombinedLocation::Section>{});
        node->SetEntity(combined.get());
        LocationAudioProperties sound;
        sound.backgroundSoundId = background;
        sound.volume = 200;
        sound.range = 5;
        sound.dropoffRange = 2;
        // With both limits equal, the delay between random sounds is fixed at 300 and does not
        // depend on chance.
        sound.rateMin = sound.rateMax = 300;
        sound.randomSoundIds = Array<int32_t>(randoms.begin(), randoms.end());
        sound.randomShape = 2;
        sound.position = {64.0f, 0.0f, 64.0f, 0.0f};
        sound.level = 0;
        std::vector<LocationAudioProperties> list{sound};
        combined->SetBackgroundSoundList(list);
        EXPECT_TRUE(list.empty());  // taken over
        return combined;
    }
    CoreHolder m_holder;
};

TEST_F(CombinedLocationSoundTest, TheBackgroundSoundLoopsOnTheLocationBusAtItsRange) {
    auto combined = Sounding({});
    // There is one timer for each sound entry, even for one without random sounds, and it starts
    // at 0.
    ASSERT_EQ(combined->GetRandomSoundTimers().size(), 1u);
    EXPECT_EQ(combined->GetRandomSoundTimers()[0], 0);
    ASSERT_TRUE(combined->UpdateAudio());
    const audio::SoundInstance* background = Find(*combined, audio::SOUND_TYPE_LOCATION_BACKGROUND);
    ASSERT_NE(background, nullptr);
    ExpectRecordedBackground(*background);
    // Kept while it plays.
    Pass();
    ASSERT_TRUE(combined->UpdateAudio());
    // The same instance after another update, so the loop was kept and not started anew. The empty
    // second slot below confirms that no other sound was added.
    EXPECT_EQ(Find(*combined, audio::SOUND_TYPE_LOCATION_BACKGROUND), background);
    EXPECT_EQ(combined->GetSlot(1), nullptr);
}

// Every entry is chosen, the last one too; a list of one always gives it.
TEST_F(CombinedLocationSoundTest, RandomSoundsComeFromTheWholeList) {
    // Passes two callbacks to the shared check: one builds a combined location from a list of
    // random sounds, with no background that could be mistaken for one, and the other inspects a
    // sound that was drawn.
    ExpectEveryRandomEntryDrawn(
        [&](const std::vector<int>& list) { return Sounding(std::vector<int32_t>(list.begin(), list.end()), -1); },
        [](const audio::SoundInstance& random) {
            EXPECT_EQ(random.GetBussID(), hal::audio::BUSS_LOCATION_RANDOM_SUB);
        });
}

// While one of the entry's sounds plays nothing new starts, past the delay too.
TEST_F(CombinedLocationSoundTest, ARandomSoundWaitsWhileTheLastStillPlays) {
    auto combined = Sounding({RANDOM_A}, -1);
    // The timer starts at 0, so the first sound begins at once without any time having passed.
    combined->UpdateRandomSounds(0);
    const audio::SoundInstance* first = Find(*combined, audio::SOUND_TYPE_LOCATION_RANDOM);
    ASSERT_NE(first, nullptr);
    combined->UpdateRandomSounds(100);
    EXPECT_EQ(Find(*combined, audio::SOUND_TYPE_LOCATION_RANDOM), first);
    // The same pointer alone would not rule out a second sound beside the first; the empty slot
    // does.
    EXPECT_EQ(combined->GetSlot(1), nullptr);
}

}  // namespace
}  // namespace tvk::game
