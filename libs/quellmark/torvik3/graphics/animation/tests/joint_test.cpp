/*
 * Checks a joint's matrices, how they follow a parent's changes, and how a joint is written and
 * read back. Tests on the hierarchy build two joints with two bind poses each, link them with
 * LinkJointParents and only then set locals, because world matrices are reached through the
 * parent. The binds are plain translations, so expected results can be worked out by adding and
 * subtracting offsets. The record test uses a single joint and covers both the full and the
 * lightweight layout.
 */
#include "quellmark/torvik3/graphics/animation/quellmark_joint.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tvk::quellmark::graphics::animation {
namespace {

using Matrix = QuellmarkJoint::Matrix;

// Relies on a default Matrix being the identity. The translation sits in row 3, so vectors are
// rows and a child's matrix is applied before its parent's.
Matrix Translation(float x, float y, float z) {
    Matrix m;
    m[3].x = x;
    m[3].y = y;
    m[3].z = z;
    return m;
}

// The empty list of bind vectors is accepted; the poses alone decide the matrices tested here.
shared_ptr<QuellmarkJoint> Joint(int parent, const Matrix& bind0, const Matrix& bind1) {
    Array<Matrix> binds(2);
    binds[0] = bind0;
    binds[1] = bind1;
    return make_shared<QuellmarkJoint>(parent, binds, Array<Array<float>>());
}

void ExpectMatrix(const Matrix& a, const Matrix& b) {
    for (unsigned i = 0; i < 16; ++i) EXPECT_NEAR(a(i), b(i), 1e-4f) << i;
}

TEST(Joint, SkinningIsIdentityAtTheBindPose) {
    Array<shared_ptr<QuellmarkJoint>> joints(2);
    joints[0] = Joint(-1, Translation(5, 0, 0), Translation(1, 0, 0));
    joints[1] = Joint(0, Translation(0, 3, 0), Translation(0, 1, 0));
    ASSERT_TRUE(LinkJointParents(joints));
    EXPECT_EQ(joints[1]->GetParent(), joints[0]);
    // Before any SetLocal the world and skinning matrices are zero.
    Matrix zero;
    // Scaling the identity by 0 clears the diagonal as well.
    zero *= 0.0f;
    // This read also caches the zero world matrices, so the identity expected below depends on
    // SetLocal making the joints rebuild.
    ExpectMatrix(joints[1]->GetWorld(), zero);
    joints[0]->SetLocal(joints[0]->GetLocalBind(0));
    joints[1]->SetLocal(joints[1]->GetLocalBind(0));
    ExpectMatrix(joints[1]->GetSkinningMatrix(0), Matrix());
    // The child's (0, 3, 0) plus the root's (5, 0, 0).
    ExpectMatrix(joints[1]->GetWorldBind(0), Translation(5, 3, 0));
}

TEST(Joint, ParentChangesReachChildrenAndSkinningIsPerBind) {
    Array<shared_ptr<QuellmarkJoint>> joints(2);
    joints[0] = Joint(-1, Translation(5, 0, 0), Translation(1, 0, 0));
    joints[1] = Joint(0, Translation(0, 3, 0), Translation(0, 1, 0));
    ASSERT_TRUE(LinkJointParents(joints));
    joints[0]->SetLocal(Translation(5, 0, 0));
    joints[1]->SetLocal(Translation(0, 3, 0));
    // Caches the child's world before the parent moves. Without this read the next check would
    // pass on a first build and prove nothing about the parent's count.
    ExpectMatrix(joints[1]->GetWorld(), Translation(5, 3, 0));
    // Only the parent moves; the child's world follows.
    joints[0]->SetLocal(Translation(7, 0, 0));
    ExpectMatrix(joints[1]->GetWorld(), Translation(7, 3, 0));
    // Each bind pose has its own skinning matrix.
    ExpectMatrix(joints[1]->GetSkinningMatrix(0), Translation(2, 0, 0));
    // Skinning takes the bind's world off the current one. Pose 0: (7, 3, 0) - (5, 3, 0) = (2, 0,
    // 0); pose 1: (7, 3, 0) - (1, 1, 0) = (6, 2, 0).
    ExpectMatrix(joints[1]->GetSkinningMatrix(1), Translation(6, 2, 0));
}

TEST(Joint, LinkingRefusesCyclesAndBadParents) {
    struct Case {
        int parent0, parent1;
        bool ok;
    } cases[] = {{-1, 0, true}, {1, 0, false}, {0, -1, false}, {-1, 2, false}, {-1, 1, false}};
    // In turn: a proper chain, two joints that are each other's parent, a first joint that is its
    // own parent, an index past the list of two, and a second joint that is its own parent.
    for (const Case& c : cases) {
        Array<shared_ptr<QuellmarkJoint>> joints(2);
        joints[0] = Joint(c.parent0, Matrix(), Matrix());
        joints[1] = Joint(c.parent1, Matrix(), Matrix());
        EXPECT_EQ(LinkJointParents(joints), c.ok) << c.parent0 << " " << c.parent1;
        // With parents {1, 0} joint 1's own parent index is in range, so linking while checking
        // would leave it set.
        if (!c.ok) {
            EXPECT_FALSE(joints[1]->GetParent());
        }
    }
}

TEST(Joint, RecordRoundTripAndDefaults) {
    // Bind: rotation about y by 0.5 rad (z, then x, then y order), scale 2, translation.
    Matrix bind;
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    // Each of the first three rows has length 2, which is how the scale is recovered: sqrt(4c² +
    // 4s²) = 2.
    bind[0] = {2 * c, 0, -2 * s, 0};
    bind[1] = {0, 2, 0, 0};
    bind[2] = {2 * s, 0, 2 * c, 0};
    bind[3] = {1, 2, 3, 1};
    Array<Matrix> binds(1);
    binds[0] = bind;
    Array<Array<float>> vectors(1);
    vectors[0] = Array<float>(3, 9.0f);
    QuellmarkJoint j(-1, binds, vectors);
    // Two bytes of parent id plus one pose: 76 bytes in full, 24 lightweight.
    EXPECT_EQ(j.GetPacketSize(false), 78u);
    EXPECT_EQ(j.GetPacketSize(true), 26u);
    EXPECT_NEAR(j.ScaleDefaults(0)[0], 2, 1e-5f);
    EXPECT_EQ(j.TranslateDefaults(0)[2], 3);

    Packet p(78);
    j.Serialise(p, false);
    EXPECT_EQ(p.GetPos(), 78u);
    p.SetPos(0);
    // The 1 is the number of bind poses to read, not a parent id; the id comes from the record.
    QuellmarkJoint back(1, p, false);
    EXPECT_EQ(back.GetParentId(), -1);
    ExpectMatrix(back.GetLocalBind(0), bind);

    Packet light(26);
    light.p2(3);
    // A quarter turn as 512 makes a full turn 2048 steps.
    light.p2(512);  // a quarter turn about x
    light.p2(0);
    light.p2(0);
    light.p2(10);
    // The translation is stored as signed two-byte whole numbers, so -20 must come back exactly.
    light.p2(-20);
    light.p2(30);
    for (int k = 0; k < 3; ++k) light.pFloat(0.0f);
    light.SetPos(0);
    QuellmarkJoint lj(1, light, true);
    EXPECT_EQ(lj.GetParentId(), 3);
    const Matrix l = lj.GetLocalBind(0);
    EXPECT_NEAR(l[1].z, 1, 1e-5f);  // y axis turned toward +z
    EXPECT_EQ(l[3].y, -20);
}

}  // namespace
}  // namespace tvk::quellmark::graphics::animation
