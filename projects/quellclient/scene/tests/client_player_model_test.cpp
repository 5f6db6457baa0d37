// The local player's model: posed from its appearance over kits and models
// of our own fixture archives, tinted inside its tint window, and merged
// with a location model inside the merge window, turned into the player's
// frame by its facing and left unchanged for the next frame.
#include <gtest/gtest.h>

#include <vector>

#include "player_kits_fixture.h"
#include "quellclient/scene/client_player.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"

namespace tvk::quellmark {
namespace {

using vd2lib::PlayerModel;

// Drives ClientPlayer::GetTempModel with chosen cycles and inspects the lit model it returns. The
// fixture gives the player a zeroed appearance, so a model exists, and lights one decoded triangle
// as the location model. Each test sets the player's fields first and then asks for the model,
// because the cycle argument decides whether the tint and the location take part. The location
// model is shared with the player by pointer, so a change made to it while merging would show in
// m_loc.
class ClientPlayerModel : public ::testing::Test {
protected:
    ClientPlayerModel() {
        m_player.m_appearance = std::make_shared<PlayerModel>();
        m_player.m_appearance->SetAppearance({}, {}, {0, 0, 0, 0, 0}, 0, -1);
        // 6400 is 50 * 128, so the player stands at a round position from which the location's
        // offsets are counted.
        m_player.m_x = 6400;
        m_player.m_z = 6400;
        m_loc = static_pointer_cast<dash3d::ModelLitImpl>(
            dash3d::test::Decode(dash3d::test::Triangle(), cachegen::ModelLayout::OB2)->Light(64, 768, -50, -10, -50));
    }
    // The cast is unchecked and the pointer is dereferenced, so m must not be null and must hold a
    // ModelLitImpl.
    static dash3d::ModelLitImpl& Lit(const shared_ptr<dash3d::ModelLit>& m) {
        return static_cast<dash3d::ModelLitImpl&>(*m);
    }

    // Declared first, so it is built before the player and destroyed after it.
    test::PlayerKits m_kits;
    ClientPlayer m_player;
    shared_ptr<dash3d::ModelLitImpl> m_loc;
};

TEST_F(ClientPlayerModel, NoAppearanceNoModel) {
    ClientPlayer bare;
    EXPECT_FALSE(bare.GetTempModel(0));
    const shared_ptr<dash3d::ModelLit> model = m_player.GetTempModel(0);
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->m_isObjModel) << "the entity-model flag";
    EXPECT_EQ(m_player.m_height, model->m_height) << "the height follows the model";
}

TEST_F(ClientPlayerModel, TintsInsideItsWindowOnly) {
    m_player.m_tintStartCycle = 10;
    m_player.m_tintEndCycle = 20;
    m_player.m_tintHue = 5;
    m_player.m_tintAmount = 100;
    struct Case {
        int cycle;
        uint8_t amount;
    };
    // The start cycle is inside the window and the end cycle outside: 10 and 19 are tinted, 9 and
    // 20 are not.
    for (const Case c : {Case {9, 0}, Case {10, 100}, Case {19, 100}, Case {20, 0}})
        EXPECT_EQ(Lit(m_player.GetTempModel(c.cycle)).m_tintAmount, c.amount) << "cycle " << c.cycle;
}

TEST_F(ClientPlayerModel, AMergedLocationIsTurnedIntoThePlayersFrameByItsFacing) {
    // The player's own point count. The location's points are appended after these, so they begin
    // at index plain.
    const int plain = Lit(m_player.GetTempModel(0)).m_numPoints;
    // Copies taken before the first merge, to show afterwards that the turning did not happen in
    // place.
    const std::vector<int> locX(&m_loc->m_pointX[0], &m_loc->m_pointX[0] + m_loc->m_numPoints);
    const std::vector<int> locZ(&m_loc->m_pointZ[0], &m_loc->m_pointZ[0] + m_loc->m_numPoints);
    // The location 30 east, 10 up and 50 north of the player; its vertex
    // (100, 0, 0) seen from the player at each facing.
    constexpr int dx = 30, dy = -10, dz = 50;
    // merged and kept differ before the start cycle: at 99 the location is not drawn yet but must
    // stay with the player, while at 110 it is let go.
    struct Case {
        int yaw;
        int cycle;
        bool lowDetail;
        bool merged;
        bool kept;
        int x, z;
    };
    // Unturned, the vertex lies at (130, 50). Yaw 1536 makes that (50, -130), 1024 gives (-130,
    // -50) and 512 gives (-50, 130). Yaw 300 is no quarter turn and leaves it as at yaw 0.
    const Case cases[] = {
        {0, 105, false, true, true, 100 + dx, dz},     {1536, 105, false, true, true, dz, -(100 + dx)},
        {1024, 105, false, true, true, -(100 + dx), -dz}, {512, 105, false, true, true, -dz, 100 + dx},
        {300, 105, false, true, true, 100 + dx, dz},   {0, 99, false, false, true, 0, 0},
        {0, 100, false, true, true, 100 + dx, dz},     {0, 110, false, false, false, 0, 0},
        {0, 105, true, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " cycle " << c.cycle << " low detail " << c.lowDetail);
        // Set afresh for each case, because the case at cycle 110 drops the location.
        m_player.SetMergedLocation(m_loc, 100, 110, 6400 + dx, dy, 6400 + dz, 50, 50, 50, 50);
        m_player.m_yaw = c.yaw;
        m_player.m_lowDetail = c.lowDetail;
        const dash3d::ModelLitImpl& model = Lit(m_player.GetTempModel(c.cycle));
        ASSERT_EQ(model.m_numPoints, plain + (c.merged ? m_loc->m_numPoints : 0));
        EXPECT_EQ(m_player.m_mergeModel != nullptr, c.kept);
        if (c.merged) {
            // The triangle's second vertex, (100, 0, 0).
            const uint64_t v = uint64_t(plain + 1);
            EXPECT_EQ(model.m_pointX[v], c.x);
            EXPECT_EQ(model.m_pointY[v], dy);
            EXPECT_EQ(model.m_pointZ[v], c.z);
        }
        for (int i = 0; i < m_loc->m_numPoints; ++i) {
            EXPECT_EQ(m_loc->m_pointX[uint64_t(i)], locX[size_t(i)]) << "the location model is left as it was";
            EXPECT_EQ(m_loc->m_pointZ[uint64_t(i)], locZ[size_t(i)]);
        }
    }
}

}  // namespace
}  // namespace tvk::quellmark
