// Label and key-frame animation of lit models (always on scratch copies).
#include <climits>
#include <cmath>
#include <vector>

#include "quellmark/torvik3/dash3d/anim/anim_frame_set.h"
#include "quellmark/torvik3/dash3d/anim/label_anim.h"
#include "quellmark/torvik3/graphics/animation/quellmark_anim_key_frame_set.h"
#include "model_lit_impl.h"

namespace tvk::quellmark::dash3d {

int32_t ModelLitImpl::m_oX = 0;
int32_t ModelLitImpl::m_oY = 0;
int32_t ModelLitImpl::m_oZ = 0;

LabelAnimTarget ModelLitImpl::AnimTarget() {
    return {m_pointX, m_pointY, m_pointZ, m_vertexLabelGroups, m_faceLabelGroups, m_faceAlpha, m_oX, m_oY, m_oZ};
}

void ModelLitImpl::Animate2(int type, const std::vector<int>& labels, int x, int y, int z) {
    label_anim::Animate2(AnimTarget(), type, labels, x, y, z);
}

void ModelLitImpl::Animate(const shared_ptr<AnimFrameSet>& set, int frame) {
    // A null set and a frame that isn't found both end here, leaving the vertices alone and the
    // cached bounds valid.
    const AnimFrame* f = set ? set->GetFrame(frame) : nullptr;
    if (f == nullptr) return;
    if (label_anim::ApplyFrame(AnimTarget(), *f)) ResetBoundingCalculations();
}

void ModelLitImpl::SplitAnimate(const shared_ptr<AnimFrameSet>& a, int frameA, const shared_ptr<AnimFrameSet>& b,
                                int frameB, const int* interleave) {
    const AnimFrame* fa = a ? a->GetFrame(frameA) : nullptr;
    if (fa == nullptr) return;
    const AnimFrame* fb = b ? b->GetFrame(frameB) : nullptr;
    // The second pose is optional: without it, or without the interleave list, frame a drives the
    // whole model. Without frame a nothing moves, even if b has a frame.
    if (interleave == nullptr || fb == nullptr) {
        Animate(a, frameA);
        return;
    }
    if (label_anim::ApplySplit(AnimTarget(), *fa, *fb, interleave)) ResetBoundingCalculations();
}

void ModelLitImpl::MaskAnimate(const shared_ptr<AnimFrameSet>& set, int frame, const Array<int>& labelMask,
                               bool inside) {
    // An empty mask means no masking: the whole frame is applied, whatever inside says.
    if (labelMask.size() == 0) {
        Animate(set, frame);
        return;
    }
    const AnimFrame* f = set ? set->GetFrame(frame) : nullptr;
    if (f == nullptr) return;
    // The list comes from config data: end it ourselves so the walk cannot run past it.
    std::vector<int> mask(labelMask.begin(), labelMask.end());
    mask.push_back(INT_MAX);
    if (label_anim::ApplyMasked(AnimTarget(), *f, mask.data(), inside)) ResetBoundingCalculations();
}

void ModelLitImpl::Animate(const shared_ptr<QuellmarkAnimKeyFrameSet>& set, int frame) {
    if (!set) return;
    const shared_ptr<graphics::animation::AnimBase>& base = set->GetBase();
    if (base && base->GetSkeleton()) {
        // Order matters: the frame is first worked out in the skeleton, which comes from the base
        // and not from this model, and Pose then carries the result over to the vertices.
        base->GetSkeleton()->Animate(*set, frame);
        Pose(*base->GetSkeleton(), set->GetBind());
    }
    if (set->GetTransAnim()) AnimateKeyFramedTransparency(*set, frame);
    ResetBoundingCalculations();
}

void ModelLitImpl::MaskAnimate(const shared_ptr<graphics::animation::AnimBase>& base,
                               const shared_ptr<QuellmarkAnimKeyFrameSet>& set, int frame,
                               const Array<bool>& jointMask, bool maskValue, bool pose) {
    if (!set) return;
    if (base && base->GetSkeleton()) {
        base->GetSkeleton()->Animate(*set, frame, jointMask, maskValue);
        // With pose false only the skeleton changes, so several masked passes can be combined
        // there before one with pose true moves the vertices.
        if (pose) Pose(*base->GetSkeleton(), set->GetBind());
    }
    // Transparency is added to what is already there, so of two passes with opposite mask values
    // only the false one applies it; otherwise it would count twice.
    if (!maskValue && set->GetTransAnim()) AnimateKeyFramedTransparency(*set, frame);
}

void ModelLitImpl::AnimateKeyFramedTransparency(const QuellmarkAnimKeyFrameSet& set, int frame) {
    if (!m_faceLabelGroups || !m_faceAlpha) return;
    const LabelGroups& groups = *m_faceLabelGroups;
    // Changed in place: a copy made with shareTransparency holds its source's array, and the
    // source would change with it.
    Array<int8_t>& alpha = *m_faceAlpha;
    set.AnimateKeyFramedTransparency(frame, [&](int label, float value) {
        if (label < 0 || uint64_t(label) >= groups.size()) return;
        const Array<int32_t>& g = groups[uint64_t(label)];
        for (uint64_t k = 0; k < g.size(); ++k) {
            const uint64_t face = uint64_t(g[k]);
            if (face >= alpha.size()) continue;
            // The stored byte is read as 0 to 255 and the value is a change, not a level: -56
            // reads as 200, and adding 0.25 gives 263.75, rounded to 264, clamped to 255 and
            // stored as -1. NaN is tested first because it would pass both range comparisons and
            // reach the integer cast.
            const float v = std::round(float(alpha[face] & 0xFF) + value * 255.0f);
            alpha[face] = int8_t(uint8_t(std::isnan(v) ? 0.0f : v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v));
        }
    });
}

}  // namespace tvk::quellmark::dash3d
