// Label animation of unlit models: one frame's transforms applied in order
// over the labelled vertices and faces.
#include "quellmark/torvik3/dash3d/anim/anim_frame.h"
#include "quellmark/torvik3/dash3d/anim/anim_frame_set.h"
#include "quellmark/torvik3/dash3d/anim/label_anim.h"
#include "model_unlit_impl.h"

namespace tvk::quellmark::dash3d {

// Static, so a single origin serves all unlit models; each animation call hands it on through
// AnimTarget.
int32_t ModelUnlitImpl::m_oX = 0;
int32_t ModelUnlitImpl::m_oY = 0;
int32_t ModelUnlitImpl::m_oZ = 0;

LabelAnimTarget ModelUnlitImpl::AnimTarget() {
    return {m_pointX, m_pointY, m_pointZ, m_vertexLabelGroups, m_faceLabelGroups, m_faceAlpha, m_oX, m_oY, m_oZ};
}

// PrepareAnim must run before AnimTarget, which picks up the label groups it has just rebuilt.
// Normals and bounds are dropped only when label_anim::ApplyFrame returns true.
void ModelUnlitImpl::ApplyFrame(const AnimFrame& frame) {
    PrepareAnim();
    if (label_anim::ApplyFrame(AnimTarget(), frame)) GeometryChanged();
}

void ModelUnlitImpl::Animate(const AnimFrameSet& set, int frame) {
    const AnimFrame* f = set.GetFrame(frame);
    if (f == nullptr) return;
    ApplyFrame(*f);
}

void ModelUnlitImpl::SplitAnimate(const AnimFrameSet& a, int frameA, const AnimFrameSet& b, int frameB,
                                  const int* interleave) {
    const AnimFrame* fa = a.GetFrame(frameA);
    if (fa == nullptr) return;
    const AnimFrame* fb = b.GetFrame(frameB);
    // Without an interleave list or a second frame the first frame drives the whole model. A
    // missing first frame has already returned above, even if the second exists.
    if (interleave == nullptr || fb == nullptr) {
        ApplyFrame(*fa);
        return;
    }
    PrepareAnim();
    if (label_anim::ApplySplit(AnimTarget(), *fa, *fb, interleave)) GeometryChanged();
}

void ModelUnlitImpl::Animate2(int type, const std::vector<int>& labels, int x, int y, int z) {
    label_anim::Animate2(AnimTarget(), type, labels, x, y, z);
}

// The labels go as well as the groups; otherwise the next PrepareAnim would build the groups
// again.
void ModelUnlitImpl::DiscardAnimLabels() {
    m_vertexLabels = SharedModelArray<int32_t>();
    m_faceLabels = SharedModelArray<int32_t>();
    m_vertexLabelGroups = shared_ptr<LabelGroups>();
    m_faceLabelGroups = shared_ptr<LabelGroups>();
}

}  // namespace tvk::quellmark::dash3d
