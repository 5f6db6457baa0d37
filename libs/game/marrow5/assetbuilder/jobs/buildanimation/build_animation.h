#pragma once
// The animation job (type 0): constructs an animation, made empty by its
// requester, from a sequence's frames or key-frame set for one model, on a
// worker thread, and hands the same animation back on the owner thread. The
// job keeps nothing of the model: its label centres are copied when the job
// is made.
#include <cstdint>
#include <mutex>

#include "game/marrow5/assetbuilder/asset_job.h"
#include "graphics/marrow7/animation/animation.h"
#include "graphics/marrow7/model/model.h"
#include "tvl/containers/array.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

struct BuildAnimationRequestData {
    std::mutex m_mutex;  // held by the worker for the whole construction
    shared_ptr<graphics::Animation> m_animation;
    graphics::Animation::MW5Frames m_frames;
    Array<uint32_t> m_frameValues;
    Array<graphics::LabelData> m_labelCentres;
    shared_ptr<graphics::AnimKeyFrameSet> m_keyFrameSet;
};

struct BuildAnimationResultData {
    using Pool = MakeSharedPool<BuildAnimationResultData, 96>;
    shared_ptr<graphics::Animation> m_animation;
};

class BuildAnimationWorker;

class BuildAnimationMain final : public TypedAssetJob<BuildAnimationMain, BuildAnimationWorker,
                                                      BuildAnimationRequestData, BuildAnimationResultData> {
public:
    // Requester's priority for an animation.
    static constexpr AssetJobPriority PRIORITY = 512;

    // The model must hold data and materials and not be in or after a
    // transform (fatal otherwise).
    BuildAnimationMain(AssetJobPriority priority, const shared_ptr<graphics::Animation>& animation,
                       const graphics::Animation::MW5Frames& frames, const Array<uint32_t>& frameValues,
                       const shared_ptr<graphics::Model>& model,
                       const shared_ptr<graphics::AnimKeyFrameSet>& keyFrameSet);

    void PostDecodeResultSetup(BuildAnimationResultData& result) { m_constructedAnimation = result.m_animation; }
    bool IsAssetConstructed() const { return m_constructedAnimation != nullptr; }
    const shared_ptr<graphics::Animation>& GetConstructedAsset() const { return m_constructedAnimation; }

private:
    shared_ptr<graphics::Animation> m_constructedAnimation;
};

class BuildAnimationWorker final : public AssetWorker {
public:
    AssetJobType GetWorkerJobType() const override { return ASSET_JOB_ANIMATION; }
    const DataStatus* Service(int threadIndex) override;
};

}  // namespace tvk::game
