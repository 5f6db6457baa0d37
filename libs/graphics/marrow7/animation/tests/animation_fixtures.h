#pragma once
// Test support: skeletons and older frames made from our own encoder's
// records, and the label records of a small model.
#include <vector>

#include "bytepacking/packet.h"
#include "cachegen/anim_encoder.h"
#include "cask/store/cask_empty_resource_provider.h"
#include "graphics/marrow7/animation/anim_key_frame_set.h"
#include "graphics/marrow5/anim_base.h"
#include "graphics/marrow5/animation_frame_mw5.h"
#include "graphics/marrow7/animation/label_data.h"
#include "tvl/containers/array.h"

namespace tvk::test {

inline shared_ptr<graphics::AnimBase> MakeSkeleton(const cachegen::SkeletonRecord& record, uint32_t id = 1) {
    const std::vector<uint8_t> bytes = cachegen::EncodeSkeleton(record);
    Packet packet(bytes);
    return graphics::AnimBase::Pool::MakeShared(id, packet);
}

inline shared_ptr<graphics::AnimationFrameMW5> MakeFrame(const shared_ptr<graphics::AnimBase>& base,
                                                        const cachegen::SkeletonFrameRecord& record) {
    const std::vector<uint8_t> bytes = cachegen::EncodeSkeletonFrame(record);
    Packet packet(bytes);
    return graphics::AnimationFrameMW5::Pool::MakeShared(base, packet);
}

// A key-frame set parsed from a record against a skeleton, outside any store.
inline shared_ptr<graphics::AnimKeyFrameSet> MakeKeyFrameSet(const cachegen::KeyFrameRecord& record,
                                                            const shared_ptr<graphics::AnimBase>& base) {
    static CaskEmptyResourceProvider provider;
    static CaskArchiveSettings archive(56, &Priority::HIGH, 0, false, &EncodeType::NONE, false,
                                       CaskDiskCacheFormat::CLIENT_COMPRESSED, "");
    shared_ptr<graphics::AnimKeyFrameSet> set =
        graphics::AnimKeyFrameSet::Pool::MakeShared(record.baseId, provider, archive, archive);
    const std::vector<uint8_t> bytes = cachegen::EncodeKeyFrameFile(record);
    Packet packet(bytes);
    set->ParseRecord(packet, base);
    return set;
}

// n labels, label i centred at (i, 0, 0) with one vertex.
inline Array<graphics::LabelData> MakeLabels(size_t n) {
    Array<graphics::LabelData> labels(n);
    for (size_t i = 0; i < n; ++i) {
        labels[i].m_centre = {float(i), 0.0f, 0.0f};
        labels[i].m_vertexCount = 1;
    }
    return labels;
}

}  // namespace tvk::test
