/*
 * Copies a sequence group's transform mask and joint weights into the provider's own arrays; a
 * null group leaves both empty.
 */
#include "graphics/marrow7/animation/seq/seq_group_walk_merge_data_provider.h"

namespace tvk::graphics {

SeqGroupWalkMergeDataProvider::SeqGroupWalkMergeDataProvider(const shared_ptr<game::SeqGroupType>& group)
    : m_group(group) {
    if (m_group == nullptr) return;
    const std::vector<bool>& mask = m_group->GetTransformMask();
    m_transformMask = Array<bool>(mask.size());
    // Copied one by one because std::vector<bool> has no plain bool storage to copy from.
    for (size_t i = 0; i < mask.size(); ++i) m_transformMask[i] = mask[i];
    const std::vector<float>& weights = m_group->GetJointWeights();
    m_jointWeights = Array<float>(weights.begin(), weights.end());
}

}  // namespace tvk::graphics
