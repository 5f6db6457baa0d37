#pragma once
// The source of bone matrices and label data for one animated model. The
// owner asks it once a frame to update (on the pool with BeginAsyncTasks, or
// directly with UpdateFromCurrentTime) and reads the results only after
// WaitForAsyncTasks: the future is the only synchronisation.
#include <cstdint>
#include <future>
#include <map>

#include "label_data.h"
#include "math/matrix/matrix43.h"
#include "math/matrix/matrix44.h"
#include "tvl/containers/array.h"
#include "tvl/containers/wrap_array.h"

namespace tvk {
class ThreadPool;
}

namespace tvk::graphics {

// Bone or joint id of the animation -> index of the output matrix (sorted).
using BoneMap = std::map<uint16_t, uint16_t>;
using LabelMap = std::map<uint16_t, uint16_t>;

enum class AnimationLabelType : int { COLOUR_DELTA = 0, BILLBOARD_TRANSFORM = 1 };
enum class AnimatedColourType : int { NONE = 0, RGB = 1, ALPHA = 2 };

class AnimationStateProvider {
public:
    static bool m_useAsyncAnimUpdate;

    AnimationStateProvider() = default;
    AnimationStateProvider(AnimationStateProvider&& other) noexcept;
    virtual ~AnimationStateProvider();

    virtual bool GetBoneTransforms(WrapArray<math::Matrix43T<float>>& out, const BoneMap& boneMap,
                                   const BoneMap& jointMap, const math::Matrix44T<float>& transform) const = 0;
    virtual bool ApplyBoneTransforms(math::Vector3T<float>& v, const BoneMap& boneMap, const BoneMap& jointMap,
                                     const math::Matrix44T<float>& transform) const = 0;
    virtual bool GetLabelData(WrapArray<float>& out, const LabelMap& labelMap, AnimationLabelType type) const = 0;
    virtual void UpdateFromCurrentTime(const Array<LabelData>& labels, const math::Matrix44T<float>& transform) = 0;
    virtual bool GetAnimatesTransparency() const = 0;
    virtual AnimatedColourType GetAnimatedColourType() const = 0;

    // One matrix instead of a view.
    bool GetBoneTransforms(math::Matrix43T<float>& out, const BoneMap& boneMap, const BoneMap& jointMap,
                           const math::Matrix44T<float>& transform) const;

    // At most one update task per frame count; a task of an earlier frame is
    // finished first. labels and transform must outlive the task.
    void BeginAsyncTasks(ThreadPool& pool, uint32_t frameCount, const Array<LabelData>& labels,
                         const math::Matrix44T<float>& transform);
    void WaitForAsyncTasks();

    uint32_t GetLastFrameCount() const { return m_lastFrameCount; }
    void InvalidateAsyncUpdate() { m_asyncUpdateInvalid = true; }
    bool IsAsyncUpdateInvalid() const { return m_asyncUpdateInvalid; }

protected:
    // Reading results while this provider's update task still runs is a
    // caller error.
    void AssertNoAsyncUpdateRunning() const;

private:
    uint32_t m_lastFrameCount = 0x7FFFFFFF;
    bool m_asyncUpdateInvalid = false;
    std::future<void> m_asyncUpdateFuture;
};

}  // namespace tvk::graphics
