#pragma once
// A key-frame set evaluated at one time: the pose of every joint of its bind
// pose, the label deltas and the billboard transforms of every label up to
// the skeleton's largest. Animations keep one per whole frame.
#include "graphics/marrow7/animation/anim_curve.h"
#include "graphics/marrow7/animation/joint_pose.h"
#include "tvl/containers/array.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::graphics {

class AnimKeyFrameSet;

class AnimKeyFrameSample {
public:
    using Pool = MakeSharedPool<AnimKeyFrameSample, 8192>;

    // The caches must be allocated over the set's joint and transform curves.
    void SampleKeyFrameSet(const AnimKeyFrameSet* set, float time, AnimCurveSegmentCacheBase& jointCache,
                           AnimCurveSegmentCacheBase& labelCache);

    // Copies; empty while the sample holds no data.
    Array<JointPose> GetPose() const { return m_hasSampleData ? m_pose : Array<JointPose>(); }
    Array<float> GetLabelDeltas() const { return m_hasSampleData ? m_labelDeltas : Array<float>(); }
    Array<float> GetBillboardTransforms() const { return m_hasSampleData ? m_billboardTransforms : Array<float>(); }
    // Without copying, for the samplers.
    const Array<JointPose>& PoseView() const { return m_pose; }
    const Array<float>& LabelDeltasView() const { return m_labelDeltas; }
    const Array<float>& BillboardTransformsView() const { return m_billboardTransforms; }
    void Reset() { m_hasSampleData = false; }
    bool HasSampleData() const { return m_hasSampleData; }

private:
    Array<JointPose> m_pose;
    Array<float> m_labelDeltas;
    Array<float> m_billboardTransforms;
    bool m_hasSampleData = false;
};

}  // namespace tvk::graphics
