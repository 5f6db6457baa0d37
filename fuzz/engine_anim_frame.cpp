// The newer engine's older-frame reader on a frame record as the frame
// archive hands it over, against a skeleton of every transform kind; a frame
// that reads is converted into a ready vertex-transform frame and
// interpolated with itself. A frame names only transforms of its skeleton.
#include "fuzz_registry.h"
#include <cstdint>

#include "cachegen/anim_encoder.h"
#include "fuzz_input.h"
#include "graphics/marrow5/animation_frame_mw5.h"
#include "graphics/marrow7/animation/animation_frame_mw7.h"

using namespace tvk::graphics;

TVK_FUZZ_TARGET(engine_anim_frame) {
    static const tvk::shared_ptr<AnimBase> base = [] {
        tvk::cachegen::SkeletonRecord r;
        r.types = {0, 1, 2, 3, 4, 5, 0, 7, 8, 9, 10, 1};
        r.labels = {{0}, {1}, {1, 2}, {2}, {}, {3}, {4}, {3, 399}, {5}, {5}, {5}, {799}};
        const std::vector<uint8_t> bytes = tvk::cachegen::EncodeSkeleton(r);
        tvk::Packet packet(bytes);
        return AnimBase::Pool::MakeShared(5u, packet);
    }();
    tvk::Packet packet(data, size);
    const tvk::shared_ptr<AnimationFrameMW5> frame = AnimationFrameMW5::Pool::MakeShared(base, packet);
    if (!frame->IsValid()) {
        FUZZ_CHECK(frame->GetTransformCount() == 0);
        return 0;
    }
    for (uint32_t i = 0; i < frame->GetTransformCount(); ++i) {
        FUZZ_CHECK(frame->GetTransform(i).m_transform < base->GetTransformCount());
        FUZZ_CHECK(frame->GetTransform(i).m_originSlot < int(base->GetTransformCount()));
    }
    tvk::Array<LabelData> labels(6);
    const AnimationFrameMW7 converted(frame, 3, labels, false);
    VertexTransformData out;
    out.SetMaxSize(converted.GetBoneTransforms().size(), 0, 0);
    converted.GetInterpolatedVertexTransformData(out, converted, 0.5f);
    return 0;
}
