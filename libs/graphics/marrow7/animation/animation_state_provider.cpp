/*
 * Runs the virtual update as a pool task and keeps its future. BeginAsyncTasks stores it,
 * WaitForAsyncTasks consumes it and the assertion only polls it, so the future's validity shows
 * whether a task is still to be collected.
 */
#include "animation_state_provider.h"

#include <chrono>

#include "core/assert.h"
#include "hal/thread/thread_pool.h"

namespace tvk::graphics {

bool AnimationStateProvider::m_useAsyncAnimUpdate = true;

AnimationStateProvider::AnimationStateProvider(AnimationStateProvider&& other) noexcept
    : m_lastFrameCount(other.m_lastFrameCount),
      m_asyncUpdateInvalid(other.m_asyncUpdateInvalid),
      m_asyncUpdateFuture(std::move(other.m_asyncUpdateFuture)) {}

// A task still running would call into a destroyed object.
AnimationStateProvider::~AnimationStateProvider() {
    // Uses wait and not get, which would rethrow a task's exception out of the destructor.
    if (m_asyncUpdateFuture.valid()) m_asyncUpdateFuture.wait();
}

bool AnimationStateProvider::GetBoneTransforms(math::Matrix43T<float>& out, const BoneMap& boneMap,
                                               const BoneMap& jointMap,
                                               const math::Matrix44T<float>& transform) const {
    // The view covers the caller's single matrix, so index 0 is the only output index the maps may
    // name.
    WrapArray<math::Matrix43T<float>> view(&out, 1);
    return GetBoneTransforms(view, boneMap, jointMap, transform);
}

void AnimationStateProvider::BeginAsyncTasks(ThreadPool& pool, uint32_t frameCount, const Array<LabelData>& labels,
                                             const math::Matrix44T<float>& transform) {
    if (!m_useAsyncAnimUpdate || frameCount == m_lastFrameCount) return;
    m_lastFrameCount = frameCount;
    m_asyncUpdateInvalid = false;
    // Must precede the new task: two updates of one object would otherwise write the same state at
    // once.
    WaitForAsyncTasks();
    const Array<LabelData>* l = &labels;
    const math::Matrix44T<float>* t = &transform;
    m_asyncUpdateFuture = pool.AddTask("AnimUpdate", [this, l, t] { UpdateFromCurrentTime(*l, *t); });
}

void AnimationStateProvider::AssertNoAsyncUpdateRunning() const {
    TVK_ASSERT(!m_asyncUpdateFuture.valid() ||
               m_asyncUpdateFuture.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready);
}

void AnimationStateProvider::WaitForAsyncTasks() {
    // get leaves the future invalid, so a second call returns at once. It also rethrows here
    // whatever the task threw.
    if (m_useAsyncAnimUpdate && m_asyncUpdateFuture.valid()) m_asyncUpdateFuture.get();
}

}  // namespace tvk::graphics
