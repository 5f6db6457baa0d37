#pragma once
// A sequence group seen by the walk-merge samplers: its transform mask and
// joint weights as they read them. The group's record is decoded once and
// never changes, so both are taken when the provider is made.
#include "game/marrow5/types/seq_group_type.h"
#include "graphics/marrow7/animation/walk_merge_data_provider.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {

class SeqGroupWalkMergeDataProvider final : public WalkMergeDataProvider {
public:
    explicit SeqGroupWalkMergeDataProvider(const shared_ptr<game::SeqGroupType>& group);

    const Array<bool>& GetTransformMask() const override { return m_transformMask; }
    const Array<float>& GetJointWeights() const override { return m_jointWeights; }
    const shared_ptr<game::SeqGroupType>& GetSeqGroup() const { return m_group; }

private:
    shared_ptr<game::SeqGroupType> m_group;
    Array<bool> m_transformMask;
    Array<float> m_jointWeights;
};

}  // namespace tvk::graphics
