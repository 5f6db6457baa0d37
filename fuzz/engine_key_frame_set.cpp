// The newer engine's key-frame set reader on a record as the key-frame
// archive hands it over, against a skeleton of two joints and every kind of
// older transform; a set that reads is sampled at a few times into a pose,
// label deltas and billboard transforms, and into an older frame.
#include "fuzz_registry.h"
#include <cstdint>

#include "cachegen/anim_encoder.h"
#include "cask/store/cask_empty_resource_provider.h"
#include "fuzz_input.h"
#include "graphics/marrow5/animation_frame_mw5.h"
#include "graphics/marrow7/animation/anim_key_frame_sample.h"
#include "graphics/marrow7/animation/anim_key_frame_set.h"

using namespace tvk::graphics;

TVK_FUZZ_TARGET(engine_key_frame_set) {
    static const tvk::shared_ptr<AnimBase> base = [] {
        tvk::cachegen::SkeletonRecord r;
        r.types = {0, 1, 2, 3, 5, 7, 8, 9, 10};
        r.labels = {{0}, {1}, {1, 2}, {2}, {3}, {3, 4}, {5}, {5}, {5}};
        r.joints = {{-1, {tvk::cachegen::TranslatedBind(0, 1, 0)}}, {0, {tvk::cachegen::TranslatedBind(2, 0, 1)}}};
        r.originJoints = {1};
        const std::vector<uint8_t> bytes = tvk::cachegen::EncodeSkeleton(r);
        tvk::Packet packet(bytes);
        return AnimBase::Pool::MakeShared(5u, packet);
    }();
    static tvk::CaskEmptyResourceProvider provider;
    static const tvk::CaskArchiveSettings archive(56, &tvk::Priority::HIGH, 0, false, &tvk::EncodeType::NONE, false,
                                                  tvk::CaskDiskCacheFormat::CLIENT_COMPRESSED, "");
    AnimKeyFrameSet set(1, provider, archive, archive);
    tvk::Packet packet(data, size);
    if (!set.ParseRecord(packet, base)) {
        FUZZ_CHECK(!set.IsLoaded());
        return 0;
    }
    FUZZ_CHECK(set.GetJointCurves().size() == 2 && set.GetTransformCurves().size() == 9);
    AnimCurveSegmentCacheGeneral joints, labels;
    joints.AllocateCache(set.GetJointCurves());
    labels.AllocateCache(set.GetTransformCurves());
    AnimKeyFrameSample sample;
    for (float time : {-2.0f, 0.0f, 3.5f, float(set.GetEnd()), 70000.0f}) {
        sample.SampleKeyFrameSet(&set, time, joints, labels);
        // A bind id the skeleton lacks poses no joints.
        FUZZ_CHECK(sample.GetPose().size() == (set.GetBindID() == 0 ? 2u : 0u));
        FUZZ_CHECK(sample.GetLabelDeltas().size() == 24);
        const AnimationFrameMW5 frame(base, set, labels.GetCacheArrays(), time);
        FUZZ_CHECK(frame.IsValid());
    }
    return 0;
}
