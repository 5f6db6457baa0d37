#include "quellmark/torvik3/dash3d/anim/anim_frame_set.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "quellmark/torvik3/dash3d/heptar/tests/anim_fixture.h"
#include "quellmark/torvik3/dash3d/model/tests/model_fixture.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/graphics/animation/quellmark_anim_key_frame_set.h"

namespace tvk::quellmark::dash3d {
namespace {

using test::BaseBytes;
using test::FrameStore;
using test::kBases;
using test::kFrames;
using test::LitRow;
using test::StoreOf;

TEST(AnimFrameSet, LoadIsEmptyWhileABaseDownloadsAndSucceedsLater) {
    FrameStore store;
    const cachegen::Bytes base2 = store.bases.loader.m_store.at({kBases, 2});
    store.bases.Forget(kBases, 2);
    EXPECT_FALSE(AnimFrameSet::Load(*store.frames.archive, *store.bases.archive, 0, false));
    // The failed load asked for the missing base.
    EXPECT_NE(store.bases.loader.GetRequestList().Find({kBases, 2}), nullptr);
    store.bases.loader.Deliver({kBases, 2}, base2);

    const shared_ptr<AnimFrameSet> set = AnimFrameSet::Load(*store.frames.archive, *store.bases.archive, 0, false);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->GetNumFrames(), 2);
    ASSERT_NE(set->GetFrame(0), nullptr);
    // Frame 0: the origin of base 1 is emitted before its first translation.
    EXPECT_EQ(set->GetFrame(0)->GetCount(), 3);
    EXPECT_EQ(set->GetFrame(0)->GetBase()->GetId(), 1);
    EXPECT_EQ(set->GetFrame(1)->GetBase()->GetId(), 2);
    EXPECT_FALSE(set->GetAnimateTransparencies(0));
    EXPECT_TRUE(set->GetAnimateTransparencies(1));
    EXPECT_EQ(set->GetFrame(-1), nullptr);
    EXPECT_EQ(set->GetFrame(2), nullptr);
    EXPECT_FALSE(set->GetAnimateTransparencies(-1));

    // The ratio is applied as value * numerator / denominator.
    set->ResizePrecise(0, 3, 2);
    EXPECT_EQ(set->GetFrame(0)->GetX(1), 15);
    EXPECT_EQ(set->GetFrame(0)->GetX(2), 30);
}

TEST(AnimFrameSet, LoadIsEmptyWhileAFrameGroupIsMissing) {
    FrameStore store;
    store.frames.Forget(kFrames, 0);
    EXPECT_FALSE(AnimFrameSet::Load(*store.frames.archive, *store.bases.archive, 0, false));
    EXPECT_FALSE(AnimFrameSet::Load(*store.frames.archive, *store.bases.archive, 5, false));  // no such group
}

TEST(AnimFrameSet, SplitAndMaskedFramesOnUnlitAndLitModels) {
    test::InitTrig();
    // Two translations, of label 0 and of label 1.
    const cachegen::Bytes two = BaseBytes({1, 1}, {{0}, {1}});
    // An origin over label 0, then a scale of label 1 about it.
    const cachegen::Bytes scaled = BaseBytes({0, 3}, {{0}, {1}});
    const std::unique_ptr<FrameStore> store =
        StoreOf({{two, {0, {1, 1}, {10, 10}, {}}}, {two, {0, {2, 2}, {5, 5}, {}}}, {scaled, {0, {0, 1}, {256}, {}}}});
    const shared_ptr<AnimFrameSet> set = AnimFrameSet::Load(*store->frames.archive, *store->bases.archive, 0, false);
    ASSERT_TRUE(set);
    const int interleave[] = {1, INT_MAX};

    // Unlit: frame 0 moves transform 0 (outside the list), frame 1 transform 1.
    auto unlit = make_shared<ModelUnlitImpl>(2, 0, 0);
    unlit->AddPoint(0, 0, 0);
    unlit->AddPoint(0, 0, 1);  // points at one place would merge
    (*unlit->m_vertexLabels)[1] = 1;
    unlit->SplitAnimate(*set, 0, *set, 1, interleave);
    EXPECT_EQ(unlit->m_pointX[0], 10);
    EXPECT_EQ(unlit->m_pointY[0], 0);
    EXPECT_EQ(unlit->m_pointX[1], 0);
    EXPECT_EQ(unlit->m_pointY[1], 5);
    // No second frame: the whole of frame 0; frame -1: nothing.
    unlit->SplitAnimate(*set, 0, *set, -1, interleave);
    EXPECT_EQ(unlit->m_pointX[1], 10);
    unlit->SplitAnimate(*set, -1, *set, 1, interleave);
    unlit->Animate(*set, -1);
    EXPECT_EQ(unlit->m_pointX[0], 20);

    shared_ptr<ModelLitImpl> lit = LitRow({0, 0});
    lit->SplitAnimate(set, 0, set, 1, interleave);
    EXPECT_EQ(lit->m_pointX[0], 10);
    EXPECT_EQ(lit->m_pointY[1], 5);

    struct MaskCase {
        std::vector<int> mask;
        bool inside;
        int x0, x1;
    };
    const MaskCase masks[] = {
        {{1}, true, 0, 10},    // only the listed transform
        {{1}, false, 10, 0},   // only the others
        {{}, false, 10, 10},   // no mask: the whole frame
        {{0, 1}, true, 10, 10},
    };
    for (const MaskCase& c : masks) {
        shared_ptr<ModelLitImpl> m = LitRow({0, 0});
        m->MaskAnimate(set, 0, Array<int>(c.mask.begin(), c.mask.end()), c.inside);
        EXPECT_EQ(m->m_pointX[0], c.x0) << c.mask.size() << c.inside;
        EXPECT_EQ(m->m_pointX[1], c.x1) << c.mask.size() << c.inside;
    }
    // The origin is applied even when the mask leaves it out: the scale works
    // about label 0's centre (10), so 20 becomes 30, not 40.
    shared_ptr<ModelLitImpl> s = LitRow({10, 20});
    s->MaskAnimate(set, 2, Array<int>{0}, false);
    EXPECT_EQ(s->m_pointX[1], 30);
    // A model without label groups is left alone.
    shared_ptr<ModelLitImpl> bare = ModelLitImpl::Create();
    bare->m_numPoints = 1;
    bare->m_pointX = Array<int>(1, 4);
    bare->m_pointY = bare->m_pointZ = Array<int>(1, 0);
    bare->Animate(set, 0);
    EXPECT_EQ(bare->m_pointX[0], 4);
}

TEST(AnimFrameSet, KeyFramesPoseALitModelAndAnimateItsTransparency) {
    const shared_ptr<graphics::animation::AnimBase> base = test::TransparencyBaseWithOneJoint();
    // Joint 0 moves 7 along x; transform 0's labels get 0.2 more opacity.
    const shared_ptr<QuellmarkAnimKeyFrameSet> set =
        test::ReadyKeyFrameSet(base, {test::FlatCurve(1, 0, 4, 7.0f), test::FlatCurve(4, 0, 16, 0.2f)});
    ASSERT_TRUE(set);
    ASSERT_TRUE(set->GetTransAnim());

    shared_ptr<ModelLitImpl> m = LitRow({5});
    m->m_skinBones = make_shared<LabelGroups>(1);
    m->m_skinWeights = make_shared<LabelGroups>(1);
    (*m->m_skinBones)[0] = Array<int32_t>(1, 0);
    (*m->m_skinWeights)[0] = Array<int32_t>(1, 255);
    m->m_faceLabelGroups = make_shared<LabelGroups>(2);
    (*m->m_faceLabelGroups)[0] = Array<int32_t>(1, 0);
    m->m_faceAlpha = make_shared<Array<int8_t>>(2, int8_t(10));
    m->Animate(set, 5);
    EXPECT_EQ(m->m_pointX[0], 12);
    EXPECT_EQ((*m->m_faceAlpha)[0], 61);  // 10 + 0.2 * 255 = 61
    EXPECT_EQ((*m->m_faceAlpha)[1], 10);  // face 1 carries no animated label

    // Masked: joints not selected keep their pose; transparency only when the
    // mask value is false.
    shared_ptr<ModelLitImpl> n = LitRow({5});
    n->m_skinBones = m->m_skinBones;
    n->m_skinWeights = m->m_skinWeights;
    n->m_faceLabelGroups = m->m_faceLabelGroups;
    n->m_faceAlpha = make_shared<Array<int8_t>>(2, int8_t(250));
    n->MaskAnimate(base, set, 5, Array<bool>{true}, true, true);
    EXPECT_EQ(n->m_pointX[0], 12);
    EXPECT_EQ((*n->m_faceAlpha)[0] & 0xFF, 250);
    n->MaskAnimate(base, set, 5, Array<bool>{true}, false, false);
    EXPECT_EQ(n->m_pointX[0], 12);                // not posed
    EXPECT_EQ((*n->m_faceAlpha)[0] & 0xFF, 255);  // 250 + 51, kept in range
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
