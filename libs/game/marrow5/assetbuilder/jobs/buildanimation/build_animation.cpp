/*
 * Moves the construction of an animation onto a worker thread. The main job copies its inputs into
 * a shared request, the worker builds the requester's animation in place under the request's lock,
 * and the result carries the same pointer back.
 */
#include "game/marrow5/assetbuilder/jobs/buildanimation/build_animation.h"

#include "core/assert.h"
#include "tvl/memory/bucket_make_shared.h"

namespace tvk::game {

BuildAnimationMain::BuildAnimationMain(AssetJobPriority priority, const shared_ptr<graphics::Animation>& animation,
                                       const graphics::Animation::MW5Frames& frames, const Array<uint32_t>& frameValues,
                                       const shared_ptr<graphics::Model>& model,
                                       const shared_ptr<graphics::AnimKeyFrameSet>& keyFrameSet)
    : TypedAssetJob(ASSET_JOB_ANIMATION, priority, -1) {
    // These checks must precede the label centre copy below, which is the only model data the
    // worker receives.
    TVK_FATAL_IF(model == nullptr, "model");
    TVK_FATAL_IF(model->IsTransformed(), "!model->IsTransformed()");
    TVK_FATAL_IF(model->TransformStarted(), "!model->TransformStarted()");
    TVK_FATAL_IF(model->GetConstructedState() < graphics::ModelConstructedState::DATA_AND_MAT,
                 "model->GetConstructedState() >= graphics::ModelConstructedState::DATA_AND_MAT");
    m_request = bucket_make_shared<BuildAnimationRequestData>();
    // A failed allocation leaves the request null, and the worker then ends without a result.
    if (m_request == nullptr) return;
    m_request->m_animation = animation;
    m_request->m_frames = frames;
    m_request->m_frameValues = frameValues;
    m_request->m_labelCentres = model->GetLabelCentres();
    m_request->m_keyFrameSet = keyFrameSet;
}

const DataStatus* BuildAnimationWorker::Service(int) {
    if (GetRequestData() == nullptr) return EndWithoutResult();
    BuildAnimationRequestData& request = *static_pointer_cast<BuildAnimationRequestData>(GetRequestData());
    // The lock is held until return, so the request cannot be changed by another holder of the
    // mutex during construction.
    std::lock_guard<std::mutex> lock(request.m_mutex);
    if (request.m_animation == nullptr) return EndWithoutResult();
    const graphics::Animation::MW5Frames frames = request.m_frames;
    const Array<uint32_t> frameValues = request.m_frameValues;
    request.m_animation->ConstructAnimation(frames, frameValues, request.m_labelCentres, request.m_keyFrameSet);
    shared_ptr<BuildAnimationResultData> result = BuildAnimationResultData::Pool::MakeShared();
    result->m_animation = request.m_animation;
    // The result is set before READY is returned, so a finished status has an animation behind it.
    SetResult(result);
    return &DataStatus::READY;
}

}  // namespace tvk::game
