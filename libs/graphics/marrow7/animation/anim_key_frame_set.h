#pragma once
// One skeletal animation authored as curves: per joint of a skeleton up to
// nine (rotation, translation and scale about x, y, z), and per older
// transform of the skeleton the curves of its labels' colour, transparency
// and billboard transforms. Loaded resumably from its record (file 0 of its
// group of the key-frame archive) and the skeleton the record names (file 0
// of that group of the bases archive); once loaded it never changes and is
// read by any thread.
#include <cstdint>
#include <vector>

#include "bytepacking/packet.h"
#include "cask/store/cask_archive_settings.h"
#include "graphics/marrow5/anim_base.h"
#include "graphics/marrow7/animation/anim_curve.h"
#include "graphics/marrow7/animation/anim_types.h"
#include "graphics/marrow7/animation/joint_pose.h"
#include "graphics/marrow7/animation/vertex_transform_data.h"
#include "math/matrix/matrix44.h"
#include "tvl/containers/wrap_array.h"
#include "tvl/memory/make_shared_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class CaskResourceProvider;
}

namespace tvk::graphics {

class AnimKeyFrameSet {
public:
    using Pool = MakeSharedPool<AnimKeyFrameSet, 128>;
    static const shared_ptr<AnimKeyFrameSet> NullAnimKeyFrameset;

    AnimKeyFrameSet(uint32_t groupID, CaskResourceProvider& provider, const CaskArchiveSettings& baseArchive,
                    const CaskArchiveSettings& keyFrameArchive);
    AnimKeyFrameSet(const AnimKeyFrameSet&) = delete;
    AnimKeyFrameSet& operator=(const AnimKeyFrameSet&) = delete;

    // One step of loading: true once loaded, false while the record or its
    // skeleton is not here yet (they have been asked for) and for a record
    // that did not read (logged once; it is not read again).
    bool Load();
    bool IsLoaded() const { return m_base != nullptr; }
    bool IsFailed() const { return m_failed; }
    int64_t GetLastLoadAttempt() const { return m_lastLoadAttempt; }

    uint32_t GetGroupID() const { return m_groupID; }
    uint8_t GetBindID() const { return m_bindID; }
    uint16_t GetStart() const { return m_startFrame; }
    float GetEnd() const { return float(m_endFrame); }
    int GetDuration() const { return int(m_endFrame) - int(m_startFrame); }
    bool GetAnimatesColour() const { return m_animatesColour; }
    bool GetAnimatesTransparency() const { return m_animatesTransparency; }
    bool GetAnimatesBillboards() const { return m_animatesBillboards; }
    const AnimCurveGroups& GetJointCurves() const { return m_jointCurves; }
    const AnimCurveGroups& GetTransformCurves() const { return m_transformCurves; }
    const shared_ptr<AnimBase>& GetBase() const { return m_base; }
    bool HoldsRecord() const { return m_keyFrameData != nullptr; }

    // Parses a key-frame record against a skeleton (the step of Load once both
    // are here). False for a record that does not read; the set is then
    // unchanged.
    bool ParseRecord(Packet& record, const shared_ptr<AnimBase>& base);

    // Evaluation at a time in frames. Each caller brings its own caches.
    void GetJointPosesFromKeyFrameData(WrapArray<JointPose> poses, float time, AnimCurveSegmentCacheBase& cache) const;
    void GetLabelDeltasAndBillboardTransforms(WrapArray<float> labelDeltas, WrapArray<float> billboardTransforms,
                                              float time, AnimCurveSegmentCacheBase& cache) const;
    // The transform curves applied as older transforms straight into vertex
    // transform data; with a mask, only transforms whose entry equals
    // maskValue (ORIGIN transforms always).
    void GetRuntimeTransforms(VertexTransformData& out, AnimCurveCacheArrays caches, float time,
                              const Array<bool>* mask, bool maskValue) const;

    // Developer display of the curves of transforms first .. first + count - 1
    // through the default debug collector, one row of rowHeight a curve, a
    // marker line at markerTime.
    void RenderCurveDebug(const math::Matrix44T<float>& transform, int firstTransform, int transformCount,
                          float markerTime, float timeStep, float rowHeight) const;

    static float SampleCurveWithDefault(const std::vector<AnimCurve>& curves,
                                        WrapArray<AnimCurveSegmentCacheData> entries, uint32_t index, float time,
                                        float defaultValue);

private:
    static void GetColourLabelDeltas(const std::vector<AnimCurve>& curves, WrapArray<AnimCurveSegmentCacheData> entries,
                                     const Array<uint16_t>& labels, float time, WrapArray<float> labelDeltas);
    static void GetAlphaLabelDeltas(const std::vector<AnimCurve>& curves, WrapArray<AnimCurveSegmentCacheData> entries,
                                    const Array<uint16_t>& labels, float time, WrapArray<float> labelDeltas);
    static void GetBillboardTransforms(AnimTransform kind, const std::vector<AnimCurve>& curves,
                                       WrapArray<AnimCurveSegmentCacheData> entries, const Array<uint16_t>& labels,
                                       float time, WrapArray<float> billboardTransforms);

    int64_t m_lastLoadAttempt = 0;
    AnimCurveGroups m_transformCurves;
    AnimCurveGroups m_jointCurves;
    uint16_t m_startFrame = 0xFFFF;
    uint16_t m_endFrame = 0;
    uint8_t m_bindID = 0;
    uint32_t m_groupID;
    CaskResourceProvider& m_provider;
    const CaskArchiveSettings& m_baseArchive;
    const CaskArchiveSettings& m_keyFrameArchive;
    bool m_animatesColour = false;
    bool m_animatesTransparency = false;
    bool m_animatesBillboards = false;
    bool m_failed = false;
    shared_ptr<Packet> m_keyFrameData;
    shared_ptr<AnimBase> m_base;
};

}  // namespace tvk::graphics
