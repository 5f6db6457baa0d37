/*
 * Decodes animation sequences and applies them to small lit models whose point positions are then
 * compared. The first tests feed opcode bytes to the decoder; the later ones mostly build a
 * SeqType by hand with Frames and play it from the frame groups of a SeqAnimStore. That store
 * installs its archives in SeqType's static state, so it has to stay alive while a sequence is
 * played. A frame id holds the group in its upper 16 bits and the frame in its lower 16, and ids
 * of an absent group lead into the fallbacks for missing data.
 */
#include "quellmark/vd2lib/configdecoder/seq_type.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cachegen/config_record_encoder.h"
#include "log_capture.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/dash3d/heptar/tests/anim_fixture.h"
#include "quellmark/torvik3/dash3d/model/tests/model_fixture.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"

namespace tvk::quellmark::configdecoder {
namespace {

using cachegen::ConfigRecordWriter;
using dash3d::ModelLit;
using dash3d::ModelLitImpl;
using dash3d::test::LitRow;
using dash3d::test::Point;
using dash3d::test::PointOf;
using test::DecodedRecord;

TEST(SeqType, FieldsOfTheirOpcodes) {
    // Opcode 1 gives a count, then the delays, then the lower halves of the frame ids and last
    // their upper halves. With the count 1 these are 5, 3 and 7, and the frame id is (7 << 16) | 3
    // = 0x00070003.
    const SeqType seq = DecodedRecord<SeqType>(ConfigRecordWriter()
                                                   .Op(1).P2(1).P2(5).P2(3).P2(7)
                                                   .Op(3).P1(2).P1(4).P1(9)
                                                   .Op(12).P1(1).P2(0xFFFF).P2(2)
                                                   .Op(13).P1(1).P3(0x123456)
                                                   .Op(8).P1(3)
                                                   .Op(14).P4(11)
                                                   .Op(16).P2(2).P2(9)
                                                   .Op(15).P2(1).P2(1).P3(5)
                                                   .Op(15).P2(1).P2(2).P3(6)
                                                   .Op(17).P1(2).P1(0).P1(255)
                                                   .Finish());
    EXPECT_EQ(seq.m_delays, Array<int32_t>{5});
    EXPECT_EQ(seq.m_frames, Array<int32_t>{0x00070003});
    // The decoder appends LABEL_END to the stored labels, so code walking the list needs no
    // length.
    EXPECT_EQ(seq.m_labels, (Array<int32_t>{4, 9, SeqType::LABEL_END}));
    EXPECT_EQ(seq.m_extraFrames, Array<int32_t>{0x0002FFFF});
    EXPECT_EQ(seq.m_sounds, Array<int32_t>{0x123456});
    EXPECT_EQ(seq.m_maxLoops, 3);
    EXPECT_TRUE(seq.m_maxLoopsSet);
    EXPECT_TRUE(seq.IsKeyFramed());
    // The length is that of the key-frame range in opcode 16, 9 - 2 = 7, and not the frame delay
    // of 5.
    EXPECT_EQ(seq.GetDuration(), 7);
    // A second key-frame sound list replaces the first.
    EXPECT_EQ(seq.m_keyFrameSounds.size(), 1u);
    EXPECT_EQ(seq.m_keyFrameSounds.at(2), 6);
    // Stops the test here if the mask has another size, since the lines below index it up to its
    // last label, 255.
    ASSERT_EQ(seq.m_labelMask.size(), SeqType::LABEL_MASK_SIZE);
    EXPECT_TRUE(seq.m_labelMask[0]);
    EXPECT_TRUE(seq.m_labelMask[255]);
    EXPECT_FALSE(seq.m_labelMask[1]);
}

// Without labels both rules default to 0. A label list or a label mask raises the default to 2,
// and values stored by opcodes 9 and 10 win over either.
TEST(SeqType, MoveRulesFollowTheLabels) {
    struct Case {
        cachegen::Bytes bytes;
        int pre, post;
    };
    const Case cases[] = {
        {ConfigRecordWriter().Finish(), 0, 0},
        {ConfigRecordWriter().Op(3).P1(1).P1(4).Finish(), 2, 2},
        {ConfigRecordWriter().Op(17).P1(1).P1(4).Finish(), 2, 2},
        {ConfigRecordWriter().Op(3).P1(1).P1(4).Op(9).P1(1).Op(10).P1(0).Finish(), 1, 0},
    };
    for (const Case& c : cases) {
        SeqType seq = DecodedRecord<SeqType>(c.bytes);
        // DecodedRecord leaves this step out; List does it as part of the lookup.
        seq.PostDecode();
        EXPECT_EQ(seq.m_preanimMove, c.pre);
        EXPECT_EQ(seq.m_postanimMove, c.post);
    }
}

TEST(SeqType, ListDecodesOnceAndUnknownOpcodesAreLogged) {
    // Opcode 200 is unknown and opcode 5 with 8 follows it, so the priority also shows that
    // decoding went on after the unknown byte.
    test::ConfigArchive config({{SeqType::CONFIG_GROUP, {ConfigRecordWriter().Op(200).Op(5).P1(8).Finish()}}});
    ASSERT_TRUE(config.ok);
    SeqType::ResetCache();
    SeqType::Init(config.archive, nullptr, nullptr);
    // The capture starts before the lookup because the message is logged while the record is
    // decoded.
    tvk::test::LogCapture log;
    const shared_ptr<SeqType> seq = SeqType::List(0);
    EXPECT_EQ(log.Count("Error unrecognised .seq config code: 200"), 1u);
    EXPECT_EQ(seq->m_priority, 8);
    EXPECT_EQ(seq->m_preanimMove, 0);  // post-decoded in the lookup
    EXPECT_EQ(SeqType::List(0), seq);
    // An absent id gives a sequence of defaults, here priority 5, and is cached like a real one.
    const shared_ptr<SeqType> missing = SeqType::List(40);
    EXPECT_EQ(missing->m_priority, 5);
    EXPECT_EQ(SeqType::List(40), missing);
    EXPECT_FALSE(SeqType::IsInitComplete());
    // The address is compared, because callers are given a reference to one of DataStatus's fixed
    // objects.
    EXPECT_EQ(&missing->GetKeyFrameSetStatus(), &DataStatus::MISSING);
    // The archive is local to this test, so SeqType must let go of it before it is destroyed.
    SeqType::ResetCache();
    SeqType::Init(nullptr, nullptr, nullptr);
}

TEST(SeqType, CompareLogsTheFirstDifference) {
    EXPECT_TRUE(SeqType::Compare({}, {}, 0, 0));
    EXPECT_FALSE(SeqType::Compare({1}, {}, 1, 0));
    EXPECT_FALSE(SeqType::Compare({1, 2}, {1, 2}, 2, 1));
    // Only as many entries as the given lengths are compared; with both lengths 0 the differing
    // lists count as equal.
    EXPECT_TRUE(SeqType::Compare({1, 2}, {3, 4}, 0, 0));
    EXPECT_TRUE(SeqType::Compare({1, 2}, {1, 2}, 2, 2));
    tvk::test::LogCapture log;
    // The lists agree at index 0 and differ at 1, where 2 meets 3; that index goes into the
    // message.
    EXPECT_FALSE(SeqType::Compare({1, 2}, {1, 3}, 2, 2));
    EXPECT_EQ(log.Count("FAILED AT 1"), 1u);
}

// Frame group 0: frame 0 moves label 0 by x 10, frame 1 moves label 1 by y 5.
struct SeqAnimStore {
    // Each frame has one flag byte for each of the two transforms, where 1 announces an x value
    // and 2 a y value. So {1, 0} with {10} moves along x in the first transform, and {0, 2} with
    // {5} along y in the second.
    SeqAnimStore()
        : anims(dash3d::test::StoreOf({{Two(), {0, {1, 0}, {10}, {}}}, {Two(), {0, {0, 2}, {5}, {}}}})) {
        dash3d::test::InitTrig();
        SeqType::ResetCache();
        SeqType::Init(nullptr, anims->frames.archive, anims->bases.archive);
    }
    // The body runs before anims is destroyed, so SeqType drops the archives while they still
    // exist.
    ~SeqAnimStore() {
        SeqType::ResetCache();
        SeqType::Init(nullptr, nullptr, nullptr);
    }
    // A base of two moving transforms, the first over label 0 and the second over label 1.
    static cachegen::Bytes Two() { return dash3d::test::BaseBytes({1, 1}, {{0}, {1}}); }
    std::unique_ptr<dash3d::test::FrameStore> anims;
};

// Gives every frame a delay of 1. Nothing is decoded or post-decoded here, so a label list has to
// bring its own LABEL_END.
SeqType Frames(std::vector<int32_t> frames, std::vector<int32_t> labels = {}) {
    SeqType seq;
    seq.m_frames = Array<int32_t>(frames.begin(), frames.end());
    seq.m_delays = Array<int32_t>(frames.size(), 1);
    seq.m_labels = Array<int32_t>(labels.begin(), labels.end());
    return seq;
}

TEST(SeqType, AnimatesAScratchCopyAndLeavesTheModel) {
    SeqAnimStore store;
    // Point 0 follows label 0 and point 1 label 1, so each frame of the store moves exactly one of
    // the two points.
    const shared_ptr<ModelLitImpl> model = LitRow({0, 0});
    const SeqType seq = Frames({0, 1, 0x00050000});
    // The last argument picks the scratch slot. What first holds is checked before slot 1 is asked
    // for again further down.
    const shared_ptr<ModelLit> first = seq.AnimateModel(*model, 0, 1);
    EXPECT_EQ(PointOf(first, 0), (Point{10, 0, 0}));
    EXPECT_EQ(PointOf(first, 1), (Point{0, 0, 0}));
    EXPECT_EQ(model->m_pointX[0], 0);
    // The other slot keeps the first copy as it was.
    const shared_ptr<ModelLit> second = seq.AnimateModel(*model, 1, 2);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(PointOf(second, 1), (Point{0, 5, 0}));
    EXPECT_EQ(PointOf(first, 0), (Point{10, 0, 0}));
    // Frame group 5 does not exist: the unanimated copy.
    const shared_ptr<ModelLit> none = seq.AnimateModel(*model, 2, 1);
    EXPECT_EQ(PointOf(none, 0), (Point{0, 0, 0}));
    EXPECT_EQ(SeqType::m_framesetCache.size(), 1u);  // the missing group is not cached
}

TEST(SeqType, QuarterTurnsAnimateInTheModelsOwnFrame) {
    SeqAnimStore store;
    const shared_ptr<ModelLitImpl> model = LitRow({0, 0});
    const SeqType seq = Frames({0});
    std::vector<Point> byRotation;
    // All turns use the same scratch slot, so each point is read out at once and not kept as a
    // model.
    for (int rotation : {0, 1, 2, 3, 5}) byRotation.push_back(PointOf(seq.AnimateModel90(*model, 0, rotation, 1), 0));
    EXPECT_EQ(byRotation[0], (Point{10, 0, 0}));
    EXPECT_EQ(byRotation[4], byRotation[1]);  // rotation 5 is rotation 1
    EXPECT_NE(byRotation[1], byRotation[0]);
    EXPECT_EQ(byRotation[2], (Point{-10, 0, 0}));
    // A quarter turn takes the move along x over to z, and turns 1 and 3 point in opposite
    // directions.
    EXPECT_EQ(byRotation[1].x, 0);
    EXPECT_EQ(byRotation[3].x, 0);
    EXPECT_EQ(byRotation[1].z, -byRotation[3].z);
    // A missing set gives the copy unturned.
    const SeqType missing = Frames({0x00050000});
    const shared_ptr<ModelLitImpl> offset = LitRow({7, 0});
    EXPECT_EQ(PointOf(missing.AnimateModel90(*offset, 0, 1, 1), 0), (Point{7, 0, 0}));
}

TEST(SeqType, SplitAnimationSharesTheLabels) {
    SeqAnimStore store;
    const shared_ptr<ModelLitImpl> model = LitRow({0, 0});
    // Primary frame 0 (label 0), secondary frame 1 (label 1) over label 1.
    const SeqType primary = Frames({0}, {1, SeqType::LABEL_END});
    // A label in the primary's list is left to the secondary. Label 0 is not listed and moves by
    // the primary's frame; label 1 is listed and moves by the secondary's.
    const SeqType secondary = Frames({1});
    const shared_ptr<ModelLit> split = primary.SplitAnimateModel(*model, 0, secondary, 0);
    EXPECT_EQ(PointOf(split, 0), (Point{10, 0, 0}));
    EXPECT_EQ(PointOf(split, 1), (Point{0, 5, 0}));
    // For sequences of plain frames this variant must give the same points as SplitAnimateModel.
    const shared_ptr<ModelLit> frameOnly = primary.SplitAnimateModelNoKeyFrameSet(*model, 0, secondary, 0);
    EXPECT_EQ(PointOf(frameOnly, 0), (Point{10, 0, 0}));
    EXPECT_EQ(PointOf(frameOnly, 1), (Point{0, 5, 0}));

    // Without labels the primary alone, whatever the secondary.
    const SeqType unlabelled = Frames({1});
    const shared_ptr<ModelLit> alone = unlabelled.SplitAnimateModel(*model, 0, Frames({0}), 0);
    // The secondary's frame 0 would have moved this point to x 10.
    EXPECT_EQ(PointOf(alone, 0), (Point{0, 0, 0}));
    EXPECT_EQ(PointOf(alone, 1), (Point{0, 5, 0}));

    // A secondary whose set is missing: the primary's own frame.
    const shared_ptr<ModelLit> noSecondary = primary.SplitAnimateModel(*model, 0, Frames({0x00050000}), 0);
    EXPECT_EQ(PointOf(noSecondary, 0), (Point{10, 0, 0}));
    // A primary whose set is missing: the secondary's frame.
    const shared_ptr<ModelLit> noPrimary = Frames({0x00050000}, {1, SeqType::LABEL_END}).SplitAnimateModel(
        *model, 0, secondary, 0);
    EXPECT_EQ(PointOf(noPrimary, 1), (Point{0, 5, 0}));
}

TEST(SeqType, ExtraFramesGoOnTop) {
    SeqAnimStore store;
    const shared_ptr<ModelLitImpl> model = LitRow({0, 0});
    SeqType seq = Frames({0, 0});
    // Extra frames run parallel to the main ones: the first adds group 0, frame 1 to main frame 0,
    // and 0xFFFF in the lower half stands for none.
    seq.m_extraFrames = {1, 0xFFFF};
    const shared_ptr<ModelLit> both = seq.AnimateModelWithExtra(*model, 0);
    EXPECT_EQ(PointOf(both, 0), (Point{10, 0, 0}));
    EXPECT_EQ(PointOf(both, 1), (Point{0, 5, 0}));
    // Extra index 0xFFFF: no extra frame.
    const shared_ptr<ModelLit> plain = seq.AnimateModelWithExtra(*model, 1);
    EXPECT_EQ(PointOf(plain, 1), (Point{0, 0, 0}));
}

TEST(SeqType, KeyFramedWithoutItsSetIsUnanimated) {
    SeqAnimStore store;
    const shared_ptr<ModelLitImpl> model = LitRow({3, 0});
    SeqType seq;
    seq.m_keyFrameSet = 4;  // no such file
    EXPECT_FALSE(seq.GetKeyFrameSet());
    EXPECT_EQ(&seq.GetKeyFrameSetStatus(), &DataStatus::MISSING);
    EXPECT_EQ(PointOf(seq.AnimateModel(*model, 0, 1), 0), (Point{3, 0, 0}));
    // The frame-based secondary does not step in for the missing set; had it been played, the
    // point would be at 3 + 10 = 13.
    EXPECT_EQ(PointOf(seq.SplitAnimateModel(*model, 0, Frames({0}), 0), 0), (Point{3, 0, 0}));
}

TEST(SeqType, KeyFramedAnimatesThroughItsLoadedSet) {
    SeqAnimStore store;
    const shared_ptr<graphics::animation::AnimBase> base = dash3d::test::TransparencyBaseWithOneJoint();
    // Joint 0 moves 7 along x.
    const SeqType::KeyFrameSetPtr set =
        dash3d::test::ReadyKeyFrameSet(base, {dash3d::test::FlatCurve(1, 0, 4, 7.0f)});
    ASSERT_TRUE(set);
    // Placed in the cache under its id, the set is found by GetKeyFrameSet without being loaded.
    // This has to follow the creation of the SeqAnimStore, whose constructor resets SeqType's
    // caches.
    SeqType::m_keyFrameSetCache.Put(set, 1, uint64_t(set->GetId()));
    SeqType seq;
    seq.m_keyFrameSet = set->GetId();
    EXPECT_EQ(&seq.GetKeyFrameSetStatus(), &DataStatus::READY);
    EXPECT_EQ(seq.GetKeyFrameSet().get(), set.get());

    const shared_ptr<ModelLitImpl> model = LitRow({5});
    // Skinning needs a bone list and a weight list for each point; the one point here hangs on
    // joint 0 with the full weight 255.
    model->m_skinBones = make_shared<dash3d::LabelGroups>(1);
    model->m_skinWeights = make_shared<dash3d::LabelGroups>(1);
    (*model->m_skinBones)[0] = Array<int32_t>(1, 0);
    (*model->m_skinWeights)[0] = Array<int32_t>(1, 255);
    // The full weight passes on the whole move of the joint: 5 + 7 = 12.
    EXPECT_EQ(PointOf(seq.AnimateModel(*model, 5, 1), 0), (Point{12, 0, 0}));
    EXPECT_EQ(model->m_pointX[0], 5);
    // Split with a key-framed secondary and no mask: the primary alone.
    SeqType other;
    other.m_keyFrameSet = set->GetId();
    // Applying the secondary as well would have given 5 + 7 + 7 = 19.
    EXPECT_EQ(PointOf(seq.SplitAnimateModel(*model, 5, other, 5), 0), (Point{12, 0, 0}));
}

}  // namespace
}  // namespace tvk::quellmark::configdecoder
