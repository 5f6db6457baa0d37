// Skeleton records from our own encoder: transform kinds, labels, joints and
// their poses, the ORIGIN-to-joint mapping, and records that do not hold
// together.
#include "graphics/marrow5/anim_base.h"

#include <gtest/gtest.h>

#include "cachegen/anim_encoder.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "scoped_debug_collector.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

using cachegen::SkeletonJointRecord;
using cachegen::SkeletonRecord;
using cachegen::TranslatedBind;

// Keeps the encoded bytes, the packet over them and the decoded skeleton together, so a test can
// also ask how far the packet was read. The order of the members matters: they are initialised as
// declared, and packet is built from bytes.
struct Read {
    explicit Read(const SkeletonRecord& record) : bytes(cachegen::EncodeSkeleton(record)), packet(bytes) {
        base = AnimBase::Pool::MakeShared(7u, packet);
    }
    std::vector<uint8_t> bytes;
    Packet packet;
    shared_ptr<AnimBase> base;
};

// Two origins, each followed by the transform its joint drives.
SkeletonRecord Rigged() {
    SkeletonRecord r;
    // Type 0 marks an ORIGIN, so transforms 1 and 3 are the two origins, with ordinals 0 and 1.
    r.types = {1, 0, 2, 0, 3, 7};
    r.labels = {{9}, {1}, {2, 3}, {4}, {3, 5}, {300}};
    r.joints = {{-1, {TranslatedBind(0, 10, 0)}}, {0, {TranslatedBind(5, 0, 2)}}, {-1, {TranslatedBind(1, 1, 1)}}};
    // Indexed by origin ordinal: transform 1 belongs to joint 1 and transform 3 to joint 0. The
    // crossed order keeps a mix-up of ordinals and joint ids from passing, and joint 2 is left
    // without an origin.
    r.originJoints = {1, 0};
    return r;
}

TEST(AnimBaseTest, ReadsTransformsLabelsAndTheOriginMapping) {
    SkeletonRecord r = Rigged();
    r.types = {6, 0, 4, 0, 11, 7};
    r.skippedFill = 0xFF;  // the skipped bytes may hold anything
    Read read(r);
    const AnimBase& base = *read.base;
    ASSERT_TRUE(base.IsLoaded());
    // The decoder must end exactly at the record's last byte, so a wrong skip over the filler
    // would show here.
    EXPECT_EQ(read.packet.GetPos(), read.packet.GetSize());
    EXPECT_EQ(base.GetID(), 7u);
    ASSERT_EQ(base.GetTransformCount(), 6);
    EXPECT_EQ(base.GetTransformType(0), AnimTransform::ROTATE);  // 6 is stored as 2
    EXPECT_EQ(uint8_t(base.GetTransformType(2)), 4);
    EXPECT_EQ(uint8_t(base.GetTransformType(4)), 11);
    EXPECT_EQ(base.GetTransformLabels(5)[0], 300);  // a two-byte smart
    EXPECT_EQ(base.GetMaxLabelID(), 300);
    // Latest origin ordinal per transform: none before the first ORIGIN.
    const int16_t latest[] = {-1, 0, 0, 1, 1, 1};
    // The values are ordinals, not transform ids: transform 4 gives 1, the second origin, although
    // that origin is transform 3.
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(base.GetLatestOriginForTransform(i), latest[i]) << i;
    EXPECT_EQ(base.GetOriginTransformIDByJointID(1), 1);
    EXPECT_EQ(base.GetOriginTransformIDByJointID(0), 3);
    EXPECT_EQ(base.GetOriginTransformIDByJointID(2), 0);  // no origin: 0
    // Joint 0's origin is transform 3, so it drives transform 4's labels; joint
    // 1 drives transform 2's; joint 2 (no origin) transform 1's. Label 3 is in
    // both joint 0's and joint 1's lists: the later joint wins.
    const Array<uint16_t>& map = base.GetLabelSetToJointMap();
    // The map is indexed by label, from 0 to the largest one, 300, which makes 301 entries.
    ASSERT_EQ(map.size(), 301u);
    EXPECT_EQ(map[1], 2);
    EXPECT_EQ(map[2], 1);
    EXPECT_EQ(map[3], 1);
    EXPECT_EQ(map[5], 0);
    EXPECT_EQ(map[300], 0);  // listed by nobody's driven transform
}

TEST(AnimBaseTest, LinksJointsAndMapsOriginsToThem) {
    Read read(Rigged());
    const AnimBase& base = *read.base;
    ASSERT_TRUE(base.IsLoaded());
    ASSERT_EQ(base.GetNumJoints(), 3);
    ASSERT_EQ(base.GetBindPoseCount(), 1);
    const Array<Joint>& pose = base.GetBindPose(0);
    // The parent pointer leads to an element of the same pose array, not to a copy of the joint.
    EXPECT_EQ(pose[1].GetParentJoint(), &pose[0]);
    EXPECT_EQ(pose[2].GetParentJoint(), nullptr);
    EXPECT_EQ(base.GetJointTreeLevels(0)[1], 1);
    EXPECT_EQ(base.GetJointTreeLevels(0)[2], 0);
    // World binds: the child's translation goes through its parent's (z mirrored once at the root).
    const math::Vector3T<float> child = pose[1].GetWorldBind().GetPos();
    // (0, 10, 0) plus (5, 0, 2) is (5, 10, 2), and the mirroring turns z into -2.
    EXPECT_FLOAT_EQ(child.x, 5.0f);
    EXPECT_FLOAT_EQ(child.y, 10.0f);
    EXPECT_FLOAT_EQ(child.z, -2.0f);
    // The first argument is an origin ordinal and the second a pose. Ordinal 0 names joint 1;
    // ordinal 2 is past the two origins and pose 1 past the single pose, and both give null.
    EXPECT_EQ(base.GetJointByOriginMappedID(0, 0), &pose[1]);
    EXPECT_EQ(base.GetJointByOriginMappedID(1, 0), &pose[0]);
    EXPECT_EQ(base.GetJointByOriginMappedID(2, 0), nullptr);
    EXPECT_EQ(base.GetJointByOriginMappedID(0, 1), nullptr);
    EXPECT_EQ(base.GetJointMoveMap().size(), 3u);
}

TEST(AnimBaseTest, TheBindPoseDrawsThroughTheDefaultCollector) {
    Read read(Rigged());
    read.base->DebugDrawBindPose(math::Matrix44T<float>::IDENTITY, 0);  // no collector: nothing happens
    tvk::test::ScopedDebugCollector scopedCollector;
    DebugPrimitiveCollectorBasic& collector = *scopedCollector;
    read.base->DebugDrawBindPose(math::Matrix44T<float>::IDENTITY, 0);
    // One ellipsoid per joint, in joint order, so index 1 below is the child.
    ASSERT_EQ(collector.GetEllipsoids().size(), 3u);
    EXPECT_EQ(collector.GetEllipsoids()[0].m_Data.m_Colour, 0xFF0000FFu);  // a root
    EXPECT_EQ(collector.GetEllipsoids()[1].m_Data.m_Colour, 0xFF000000u);
    EXPECT_EQ(collector.GetEllipsoids()[1].m_Centre, math::Vector3T<float>(5, 10, -2));
    // Joints 0 and 2 are roots and have no parent to be joined to, which leaves one line.
    ASSERT_EQ(collector.GetLines().size(), 1u);  // joint 1 from joint 0
    const auto& line = collector.GetLines()[0];
    EXPECT_EQ(line.m_Data.m_Colour, 0x0DFFF200u);  // depth 1: green 242, alpha 13
    EXPECT_EQ(line.m_Data.m_Flags, 1u);
    EXPECT_EQ(line.m_Start, math::Vector3T<float>(0, 10, 0));
    EXPECT_EQ(line.m_End, math::Vector3T<float>(5, 10, -2));
}

TEST(AnimBaseTest, WithoutBindPosesOnlyParentsAreRead) {
    SkeletonRecord r;
    r.types = {0, 1};
    r.labels = {{0}, {1}};
    r.poseCount = 0;
    r.joints = {{-1, {}}, {0, {}}};
    r.originJoints = {1};
    Read read(r);
    ASSERT_TRUE(read.base->IsLoaded());
    EXPECT_EQ(read.bytes.size(), 2u + 2 + 6 + 2 + 2 + 2 + 1 + 2 * 2 + 2 + 2);
    // Reaching the exact end shows that no bind data is looked for when the pose count is 0.
    EXPECT_EQ(read.packet.GetPos(), read.packet.GetSize());
    EXPECT_TRUE(read.base->GetJointMoveMap().empty());
    EXPECT_EQ(read.base->GetOriginJointIndices()[0], 1);
    EXPECT_EQ(read.base->GetBindPoseCount(), 0);
    // Origin 0 does map to joint 1, but there is no pose 0 to take the joint from, so the lookup
    // gives null.
    EXPECT_EQ(read.base->GetJointByOriginMappedID(0, 0), nullptr);
}

TEST(AnimBaseTest, WithoutJointsOrTransformsTheMappingsStayZero) {
    SkeletonRecord noJoints;
    noJoints.types = {0, 1};
    noJoints.labels = {{0}, {2}};
    Read a(noJoints);
    ASSERT_TRUE(a.base->IsLoaded());
    // The transforms alone decide this: transform 0 is an ORIGIN, so transform 1 gets ordinal 0
    // even without joints.
    EXPECT_EQ(a.base->GetLatestOriginForTransform(1), 0);
    EXPECT_EQ(a.base->GetLabelSetToJointMap().size(), 3u);

    SkeletonRecord noTransforms;
    noTransforms.joints = {{-1, {}}};
    Read b(noTransforms);
    ASSERT_TRUE(b.base->IsLoaded());
    EXPECT_EQ(b.base->GetOriginTransformIDByJointID(0), 0);
    // With no labels the map still has one entry, the one for label 0.
    EXPECT_EQ(b.base->GetLabelSetToJointMap().size(), 1u);
}

TEST(AnimBaseTest, AParentOfMinusOneAfterTheFirstJointStaysARoot) {
    SkeletonRecord r = Rigged();
    // Joint 1 was a child of joint 0. As a root it must keep depth 0 and its own y of 0; still
    // linked, it would have y 10 from joint 0.
    r.joints[1].parent = -1;
    Read read(r);
    ASSERT_TRUE(read.base->IsLoaded());
    const Joint& second = read.base->GetBindPose(0)[1];
    EXPECT_EQ(second.GetParentJointID(), -1);
    EXPECT_EQ(second.GetParentJoint(), nullptr);
    EXPECT_EQ(read.base->GetJointTreeLevels(0)[1], 0);
    EXPECT_FLOAT_EQ(second.GetWorldBind().GetPos().y, 0.0f);  // not moved by joint 0
}

TEST(AnimBaseTest, RecordsWithIndicesOutsideTheirJointsAreNotLoaded) {
    struct Case {
        const char* name;
        SkeletonRecord record;
    };
    std::vector<Case> cases;
    cases.push_back({"parent past the joints", Rigged()});
    // The joints are 0 to 2, so 3 is the first index out of range.
    cases.back().record.joints[2].parent = 3;
    cases.push_back({"parent after its child", Rigged()});
    // Joint 0 names a joint that is in range but comes later; a parent has to precede its child.
    cases.back().record.joints[0].parent = 1;
    cases.push_back({"negative parent other than -1", Rigged()});
    cases.back().record.joints[1].parent = -2;
    cases.push_back({"origin joint past the joints", Rigged()});
    cases.back().record.originJoints = {1, 3};
    cases.push_back({"more origins than origin joints", Rigged()});
    // The types hold two origins, so the second has no joint to map to.
    cases.back().record.originJoints = {1};
    for (const Case& c : cases) {
        // The capture has to exist before Read, whose constructor does the decoding and so writes
        // the message.
        test::LogCapture log;
        Read read(c.record);
        EXPECT_FALSE(read.base->IsLoaded()) << c.name;
        EXPECT_TRUE(log.Contains("AnimBase: skeleton 7 does not hold together")) << c.name;
    }
    // A record cut anywhere fails soft.
    const std::vector<uint8_t> whole = cachegen::EncodeSkeleton(Rigged());
    // The cuts run from an empty record to one that lacks just its last byte, so a check at the
    // start of the decoder alone would not pass.
    for (size_t cut : {size_t(0), size_t(1), size_t(9), size_t(30), whole.size() - 1}) {
        std::vector<uint8_t> bytes(whole.begin(), whole.begin() + long(cut));
        Packet packet(bytes);
        test::LogCapture log;
        EXPECT_FALSE(AnimBase(1, packet).IsLoaded()) << cut;
    }
}

}  // namespace
}  // namespace tvk::graphics
