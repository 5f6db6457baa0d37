// Blend trees over stored poses: the two-node weight and its easing, children
// without a skeleton, additive mixing, the 1-D and 2-D blend spaces, the tree
// text, and trees made from descriptions with their variables and resources.
#include "graphics/marrow7/animation/asm/blend_tree_node.h"

#include <cmath>

#include <gtest/gtest.h>

#include "assert_capture.h"
#include "cachegen/state_system_encoder.h"
#include "graphics/marrow7/animation/animation_manager.h"
#include "graphics/marrow7/animation/asm/animation_resource.h"
#include "graphics/marrow7/animation/asm/blend_tree_animation_sampler.h"
#include "graphics/marrow7/animation/asm/blend_space.h"
#include "graphics/marrow7/animation/asm/blend_space_descriptor.h"
#include "graphics/marrow7/animation/asm/variable_list.h"
#include "graphics/marrow7/animation/tests/animation_fixtures.h"

namespace tvk::graphics {
namespace {

const Array<LabelData> kNoLabels;
const math::Matrix44T<float> kModel = math::Matrix44T<float>::IDENTITY;

// Each call builds a new skeleton, so two nodes made by PoseAt never share a base.
BindInfo Skeleton() {
    cachegen::SkeletonRecord r;
    r.types = {1};
    r.labels = {{0}};
    return {test::MakeSkeleton(r), 0};
}

// A one-joint pose at x, with a skeleton unless told otherwise.
std::unique_ptr<PoseBlendTreeNode> PoseAt(float x, bool skeleton = true) {
    JointPose p;
    p.m_translation.x = x;
    auto node = std::make_unique<PoseBlendTreeNode>();
    const JointPose poses[] = {p};
    // EmptyBindInfo is how a node tells its parent that it has no skeleton and cannot take part in
    // a blend.
    node->SetPose(WrapArray<const JointPose>(poses, 1), skeleton ? Skeleton() : BlendTreeNode::EmptyBindInfo);
    return node;
}

// The buffer starts at a value none of the test poses use, so getting -5 back means that the node
// wrote nothing.
float X(const BlendTreeNode& node, float before = -5.0f) {
    std::vector<JointPose> out(1);
    out[0].m_translation.x = before;
    node.GetPose(out, kNoLabels, kModel);
    return out[0].m_translation.x;
}

TEST(BlendTreeTest, TwoNodeWeightAndEasing) {
    struct Case {
        BlendTreeNodeBlendMode mode;
        float min, max, v, x;
    };
    using M = BlendTreeNodeBlendMode;
    // The weight is t = (v - min) / (max - min), held to 0..1 and then eased. For 3 in the range 2
    // to 4, t = 0.5. At t = 0.25 the smooth step gives 3 * 0.0625 - 2 * 0.015625 = 0.15625, and
    // the smoother step, 6t^5 - 15t^4 + 10t^3, gives 0.103515625.
    const Case cases[] = {
        {M::Linear, 0, 1, -1, 0},               // below min: exactly the left pose
        {M::Linear, 0, 1, 3, 1},                // above max: exactly the right pose
        {M::Linear, 2, 4, 3, 0.5f},
        {M::SmoothStep, 0, 1, 0.5f, 0.5f},
        {M::SmoothStep, 0, 1, 0.25f, 0.15625f},
        {M::SmootherStep, 0, 1, 0.25f, 0.103515625f},
        {M::None, 0, 1, 0.1f, 1},               // no easing shows the right child alone
        {M::Linear, 2, 2, 2, 1},                // a range of no width is reached, not 0 / 0
    };
    for (const Case& c : cases) {
        // The node keeps the address and reads the value when the pose is taken, so the variable
        // is declared first and outlives it.
        float variable = c.v;
        // With the poses at 0 and 1, the resulting x is the eased weight itself.
        TwoNodeBlendTreeNode<float> node(c.min, c.max, &variable, PoseAt(0), PoseAt(1));
        node.SetBlendMode(c.mode);
        EXPECT_FLOAT_EQ(X(node), c.x) << int(c.mode) << " " << c.v;
    }
}

TEST(BlendTreeTest, AChildWithoutSkeletonGivesWayAndAdditiveAddsTheRight) {
    float w = 0.3f;
    // The left child's 7 must not leak in: a blend at 0.3 would give 0.7 * 7 + 0.3 * 1 = 5.2, but
    // the right child is shown unmixed.
    TwoNodeBlendTreeNode<float> noLeft(0, 1, &w, PoseAt(7, false), PoseAt(1));
    EXPECT_EQ(X(noLeft), 1.0f);
    // The bind info has to come from the child that is shown, otherwise the pose would be read
    // against the wrong skeleton.
    EXPECT_EQ(noLeft.GetBindInfo().m_animBase, noLeft.GetRightNode()->GetBindInfo().m_animBase);
    TwoNodeBlendTreeNode<float> noRight(0, 1, &w, PoseAt(7), PoseAt(1, false));
    EXPECT_EQ(X(noRight), 7.0f);

    SimpleTwoNodeBlendTreeNode<float> add(0, 1, &w, TwoNodeBlendTreeNodeBlendType::ADD);
    auto base = PoseAt(2);
    auto layer = PoseAt(1);
    // The simple node is given plain pointers, so base and layer stay owned by the test and must
    // live as long as the node is used.
    add.SetLeftNode(base.get());
    add.SetRightNode(layer.get());
    std::vector<JointPose> a(1), b(1), expected(1);
    base->GetPose(a, kNoLabels, kModel);
    layer->GetPose(b, kNoLabels, kModel);
    // The variable 0.3 in the range 0 to 1 is the weight of the added layer. The expected value
    // comes from the same pose function, where a plain blend of 2 and 1 would give 1.7.
    pose::AddJointPoses(expected, a, b, 0.3f);
    EXPECT_FLOAT_EQ(X(add), expected[0].m_translation.x);
    EXPECT_EQ(add.GetTreeAsString(), "SimpleTwoNode(Pose, Pose)");
}

TEST(BlendTreeTest, ACrossFadeOverTheClock) {
    unsigned long long clock = 150;
    SimpleTwoNodeBlendTreeNode<unsigned long long> fade;
    auto from = PoseAt(0);
    auto to = PoseAt(10);
    fade.SetLeftNode(from.get());
    fade.SetRightNode(to.get());
    // The clock stands 50 into a fade of 200, so t = (150 - 100) / (300 - 100) = 0.25 and x = 0.25
    // * 10 = 2.5.
    fade.SetBlendInfo(100, 300, &clock);
    EXPECT_FLOAT_EQ(X(fade), 2.5f);
    fade.SetBlendInfo(100, 100, &clock);  // a fade of no length is over at once
    EXPECT_FLOAT_EQ(X(fade), 10.0f);
}

TEST(BlendTreeTest, TreeText) {
    float w = 0;
    // The left child has been given no animation, which the text shows as Anim[NULL].
    TwoNodeBlendTreeNode<float> node(0, 1, &w, std::make_unique<OwnedAnimationBlendTreeNode>(), PoseAt(1));
    EXPECT_EQ(node.GetTreeAsString(), "TwoNode(Anim[NULL], Pose)");
    EXPECT_EQ(BlendTree().GetBlendTreeAsString(), "Empty");
    // The tree is made from a pointer to a node on the stack, so here it must not outlive that
    // node.
    EXPECT_EQ(BlendTree(&node).GetBlendTreeAsString(), "TwoNode(Anim[NULL], Pose)");
}

TEST(BlendSpaceTest, OneDimension) {
    struct Case {
        std::vector<float> positions;
        float v, x;
    };
    // Positions may come in any order, as in the first case. For 0.5 the neighbours are the
    // entries at 0 and 1, holding x = 0 and x = 10, which gives 5.
    const Case cases[] = {
        {{2, 0, 1}, 0, 0},       // at the first entry: that entry alone
        {{0, 1, 2}, 0.5f, 5},
        {{0, 1, 2}, 1, 10},      // at a later entry: the blend reaches it
        {{0, 1, 1}, 1, 10},      // two entries at one place: t = 0, the lower
        {{0, 1, 2}, 3, 20},      // above every entry: the highest
    };
    for (const Case& c : cases) {
        std::vector<BlendSpace1D::BlendSpaceEntry> entries;
        // Each pose stands at ten times its position, so the result shows directly which entries
        // were mixed.
        for (float p : c.positions) entries.push_back({PoseAt(p * 10), p});
        float v = c.v;
        const BlendSpace1D space(0, 3, &v, std::move(entries));
        EXPECT_FLOAT_EQ(X(space), c.x) << c.v;
    }
}

TEST(BlendSpaceTest, TwoDimensions) {
    struct Case {
        float px, py, x;
    };
    // Corners (0,0) 0, (1,0) 10, (0,1) 20, (1,1) 30 in the fixed triangles.
    const Case cases[] = {{1, 1, 30}, {0, 0, 0}, {0.5f, 0, 5}, {0.5f, 0.5f, 15}, {2, 2, -5}};
    for (const Case& c : cases) {
        std::vector<BlendSpace2D::BlendSpaceEntry> entries;
        entries.push_back({PoseAt(0), 0, 0});
        entries.push_back({PoseAt(10), 1, 0});
        entries.push_back({PoseAt(20), 0, 1});
        entries.push_back({PoseAt(30), 1, 1});
        float x = c.px, y = c.py;
        const BlendSpace2D space(&x, &y, std::move(entries), {0, 2, 3, 0, 3, 1});
        EXPECT_NEAR(X(space), c.x, 1e-5f) << c.px << ", " << c.py;
    }
    // A degenerate triangle in a record is dropped when the description is made.
    std::vector<BlendSpace2DDescriptor::LocationInfo> line;
    // All three points lie on the line y = x, so their triangle has no area and weights within it
    // could not be computed.
    for (float p : {0.0f, 1.0f, 2.0f}) line.emplace_back(nullptr, p, p);
    const BlendSpace2DDescriptor d(std::move(line), {0, 1, 2}, "X", "Y");
    EXPECT_TRUE(d.GetTriangleIndices().empty());
}

TEST(BlendSpaceTest, EmptySpacesAndContracts) {
    float v = 0;
    const BlendSpace1D empty(0, 1, &v, {});
    // With no entries there is nothing to play, so the pose buffer is left as it was.
    EXPECT_EQ(X(empty), -5.0f);
    // Has to exist before the call that asserts, since it collects the messages from then on.
    test::AssertCapture asserts;
    (void)empty.GetBindInfo();
    EXPECT_EQ(asserts.LastMessage(), "Error calling GetBindInfo() on an empty blendspace");
    std::vector<BlendSpace2DDescriptor::LocationInfo> five;
    // Without a list of triangles the description relies on the fixed ones, which need exactly
    // four corners; five locations break that contract.
    for (int i = 0; i < 5; ++i) five.emplace_back(nullptr, float(i), 0.0f);
    // Drops the message from the empty space, so that index 0 below is the first assert of the new
    // description.
    asserts.Clear();
    const BlendSpace2DDescriptor d(std::move(five), "X", "Y");
    ASSERT_GE(asserts.Count(), 1u);
    EXPECT_EQ(asserts.Asserts()[0].expression, "m_blendSpacePositions.size() == 4");
}

TEST(BlendTreeCreateTest, DescriptionsMakeNodesVariablesAndResources) {
    // One leaf record is used three times: once directly under the root and twice in the blend
    // space. On finishing, it sets AnimMode to 6.
    cachegen::BlendNodeRecord leaf;
    leaf.animation.hasOnFinished = true;
    leaf.animation.onFinishedVariable = "AnimMode";
    leaf.animation.onFinishedValue = 6;
    cachegen::BlendNodeRecord space;
    space.type = 2;
    space.min = 0;
    space.max = 4;
    space.variable = "Lean";
    space.children = {leaf, leaf};
    space.positions = {0, 4};
    cachegen::BlendNodeRecord two;
    two.type = 1;
    two.min = 1;
    two.max = 3;
    two.variable = "Speed";
    // The root blends a leaf with a whole blend space, so creation has to recurse through two
    // levels.
    two.children = {leaf, space};
    const std::vector<uint8_t> bytes = cachegen::EncodeBlendNode(two);
    Packet packet(bytes);
    const auto description = BlendTreeNodeDescriptor::FromPacket(packet);
    ASSERT_NE(description, nullptr);

    VariableList variables;
    // Starts at 0, so the 6 read after the callback can only have come from it.
    variables.AddUintVariable("AnimMode", 0, 100, 0);
    // The record gives Lean the range 0 to 4. Adding it anew would start it at 0, so the 0.5
    // checked below shows that the existing variable won.
    variables.AddFloatVariable("Lean", -1, 1, 0.5f);  // already there: kept as it is
    AnimationStateResourceList resources;
    const auto node = description->Create(resources, variables);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetTreeAsString(), "TwoNode(Anim[NULL], BS1D)");
    EXPECT_EQ(*variables.GetFloatVariable("Speed"), 1.0f);  // added at its min
    EXPECT_EQ(*variables.GetFloatVariable("Lean"), 0.5f);
    // One resource for each place where the leaf record occurs, although all three are copies of
    // the same record.
    ASSERT_EQ(resources.GetResources().size(), 3u);
    // Each leaf's description carries its on-finished action, bound to the list.
    const AnimationDescriptor& first = resources.GetResources()[0].GetDescription();
    ASSERT_TRUE(first.GetOnFinishedCallback());
    // Called by hand in place of an animation reaching its end.
    first.GetOnFinishedCallback()();
    EXPECT_EQ(*variables.GetUintVariable("AnimMode"), 6u);
    // An unknown child plays nothing instead of leaving a hole in the tree.
    const TwoNodeBlendDescriptor<float> holed(nullptr, description->Clone(), 0, 1,
                                              "Speed");
    EXPECT_EQ(holed.Create(resources, variables)->GetTreeAsString(), "TwoNode(Pose, TwoNode(Anim[NULL], BS1D))");
}

}  // namespace
}  // namespace tvk::graphics

namespace tvk::graphics {
namespace {

TEST(BlendTreeSamplerTest, WithoutATreeItAssertsAndWritesNothing) {
    BlendTreeAnimationSampler sampler;
    test::AssertCapture asserts;
    sampler.Update(kNoLabels, kModel);
    EXPECT_EQ(asserts.LastMessage(), "BlendTreeAnimationSampler::Update being called without a suitable blend tree");
    math::Matrix43T<float> out[1];
    // A marker value: finding 9 afterwards proves that the sampler did not touch the output.
    out[0].m[3] = math::Vector3T<float>(9, 9, 9);
    sampler.GetMW5BoneTransforms(out, {}, {{0, 0}}, kModel);
    EXPECT_EQ(out[0].m[3].x, 9.0f);
}

// Follows one pose from a leaf through the tree and the sampler to a transformed point. The tree
// is set first, then Update builds the joint matrices, and only then can they be applied or read.
TEST(BlendTreeSamplerTest, TheRootsPoseBecomesJointMatricesInTheOlderBoneConvention) {
    cachegen::SkeletonRecord r;
    r.types = {1};
    r.labels = {{0}};
    r.joints = {{-1, {cachegen::TranslatedBind(0, 0, 0)}}};
    JointPose moved;
    moved.m_translation = {1, 2, 3, 1};
    PoseBlendTreeNode leaf;
    const JointPose poses[] = {moved};
    leaf.SetPose(WrapArray<const JointPose>(poses, 1), {test::MakeSkeleton(r), 0});
    BlendTree tree(&leaf);
    BlendTreeAnimationSampler sampler;
    sampler.SetBlendTree(&tree);
    sampler.Update(kNoLabels, kModel);
    ASSERT_EQ(sampler.GetJointMatrices().size(), 1u);
    // A root's world bind holds the z mirror, so at an identity bind the
    // convention's mirror cancels it and the joint's own move is left.
    math::Vector3T<float> point(0, 0, 1);
    // The point (0, 0, 1) is moved by the joint's (1, 2, 3) to (1, 2, 4). Starting with z = 1
    // would expose a mirror left uncancelled, which would change the sign of that part.
    sampler.ApplyBoneTransforms(point, {{0, 0}}, {{0, 0}}, kModel);
    EXPECT_FLOAT_EQ(point.x, 1.0f);
    EXPECT_FLOAT_EQ(point.y, 2.0f);
    EXPECT_FLOAT_EQ(point.z, 4.0f);
    // Filled with 7 beforehand, so that a value equal to the identity state must have been written
    // by the call.
    float labels[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    sampler.GetLabelData(labels, {}, AnimationLabelType::COLOUR_DELTA);
    EXPECT_EQ(labels[0], AnimationManager::IDENTITY_STATE_LABELS[0]);
    // Only the sampler's pointer is cleared; the tree itself belongs to the test.
    sampler.Reset();
    EXPECT_EQ(sampler.GetBlendTree(), nullptr);
}

}  // namespace
}  // namespace tvk::graphics

namespace tvk::graphics {
namespace {

// Feeds odd ranges and empty spaces through the whole path of encoding, decoding and creating.
// Each must give a node that can be placed in a tree, without raising an assert.
TEST(BlendTreeCreateTest, RecordRangesAndSpacesThatCannotPlayStillMakeNodes) {
    struct Case {
        uint32_t type;
        float min, max;
        size_t locations;
        const char* tree;
        // The value V should begin with; -1 means that V is not checked, as in the cases where no
        // blend space is made.
        float start;
    };
    const float nan = std::nanf("");
    // With min 3 and max 1 the variable starts at min, 3. A min that is not a number starts it at
    // 0 instead. A single location is enough for a real blend space, even with its range reversed.
    const Case cases[] = {
        {1, 3, 1, 0, "TwoNode(Pose, Pose)", 3},  // max below min: a range of one value
        {1, nan, 1, 0, "TwoNode(Pose, Pose)", 0},
        {2, 0, 1, 0, "Pose", -1},                // no locations: plays nothing
        {3, 0, 1, 0, "Pose", -1},
        {2, 2, 0, 1, "BS1D", 2},
    };
    for (const Case& c : cases) {
        cachegen::BlendNodeRecord node;
        node.type = c.type;
        node.min = c.min;
        node.max = c.max;
        node.variable = "V";
        node.yVariable = "W";
        node.children.resize(c.locations);
        node.positions.assign(c.locations * 2, 0.0f);
        // A two-node blend needs both children, and its cases ask for no locations. Type 9 is not
        // a known node type, so each child turns into the empty Pose seen in the expected text.
        if (c.type == 1) {
            cachegen::BlendNodeRecord unknown;
            unknown.type = 9;
            node.children = {unknown, unknown};
        }
        const std::vector<uint8_t> bytes = cachegen::EncodeBlendNode(node);
        Packet packet(bytes);
        const auto description = BlendTreeNodeDescriptor::FromPacket(packet);
        ASSERT_NE(description, nullptr) << c.tree;
        VariableList variables;
        AnimationStateResourceList resources;
        // Installed just before Create, so the count covers the making of the nodes and not the
        // decoding.
        test::AssertCapture asserts;
        const auto made = description->Create(resources, variables);
        EXPECT_EQ(asserts.Count(), 0u) << c.tree;
        EXPECT_EQ(made->GetTreeAsString(), c.tree);
        if (c.start >= 0) {
            EXPECT_EQ(*variables.GetFloatVariable("V"), c.start) << c.tree;
        }
    }
}

}  // namespace
}  // namespace tvk::graphics
