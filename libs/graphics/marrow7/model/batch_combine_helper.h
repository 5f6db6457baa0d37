// Gathering batch instances to append into one destination instance, within
// what one batch may hold: 65,536 indices and the animation slots its shader
// can address (bones, labels and, for billboards, billboard labels). Geometry
// and billboard batches combine by the same rule; what differs (how a batch
// counts its slots, what else must match) is their BatchCombineTraits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/assert.h"
#include "graphics/marrow7/animation/animation_constants.h"

namespace tvk::graphics {

// Specialised beside each instance type: Batch, BatchOf(instance),
// SlotCounts(batch) (bones, labels, billboard labels) and
// Matches(destination, batch).
template <class Instance>
struct BatchCombineTraits;

template <class Instance>
class BatchCombineHelper {
public:
    using Traits = BatchCombineTraits<Instance>;
    using SlotCounts = std::array<uint32_t, 3>;

    BatchCombineHelper(Instance* destination, int externalId, bool keepAnimationData) {
        m_instancesToAppend.reserve(256);
        Reset(destination, externalId, keepAnimationData);
    }

    // A destination that is itself one of the combined locations
    // (externalId != -1) counts as the first instance.
    void Reset(Instance* destination, int externalId, bool keepAnimationData) {
        m_destination = destination;
        m_keepAnimationData = keepAnimationData;
        const auto* b = destination != nullptr ? Traits::BatchOf(*destination) : nullptr;
        m_combinedIndexCount = b != nullptr ? uint32_t(b->GetIndexCount()) : 0;
        m_combinedVertexCount = b != nullptr ? uint32_t(b->GetVertexCount()) : 0;
        m_combinedSlotCounts = {1, 1, 1};
        if (keepAnimationData && b != nullptr) AddSlots(Traits::SlotCounts(*b));
        m_firstInstance = externalId != -1 ? destination : nullptr;
        m_instancesToAppend.clear();
    }

    bool IsCombinableWith(const Instance& instance) const {
        const auto& b = *Traits::BatchOf(instance);
        if (m_destination != nullptr && !Traits::Matches(*m_destination, b)) return false;
        if (m_combinedIndexCount + b.GetIndexCount() >= 65536) return false;
        if (!m_keepAnimationData) return true;
        const SlotCounts add = Traits::SlotCounts(b);
        for (size_t kind = 0; kind < add.size(); ++kind)
            if (m_combinedSlotCounts[kind] + add[kind] > kSlotLimits[kind]) return false;
        return true;
    }

    void Combine(const Instance& instance) {
        TVK_ASSERT(m_destination != nullptr);
        if (m_firstInstance == nullptr) m_firstInstance = &instance;
        const auto& b = *Traits::BatchOf(instance);
        m_combinedIndexCount += uint32_t(b.GetIndexCount());
        m_combinedVertexCount += uint32_t(b.GetVertexCount());
        if (m_keepAnimationData) {
            AddSlots(Traits::SlotCounts(b));
            for (size_t kind = 0; kind < kSlotLimits.size(); ++kind)
                TVK_ASSERT(m_combinedSlotCounts[kind] <= kSlotLimits[kind]);
        }
        m_instancesToAppend.push_back(&instance);
    }

    void FinishCombine() {
        if (m_destination == nullptr) return;
        m_destination->Reserve(*this);
        for (const Instance* instance : m_instancesToAppend) m_destination->Append(*instance, m_keepAnimationData);
        Reset(nullptr, -1, false);
    }

    uint32_t GetIndexCount() const { return m_combinedIndexCount; }
    uint32_t GetVertexCount() const { return m_combinedVertexCount; }
    uint32_t GetBoneCount() const { return m_combinedSlotCounts[0]; }
    uint32_t GetLabelCount() const { return m_combinedSlotCounts[1]; }
    uint32_t GetBillboardLabelCount() const { return m_combinedSlotCounts[2]; }
    const Instance* GetFirstInstance() const { return m_firstInstance; }

private:
    static constexpr SlotCounts kSlotLimits{AnimationConstants::MAX_BONES_IN_BATCH,
                                            AnimationConstants::MAX_LABELS_IN_BATCH,
                                            AnimationConstants::MAX_BILLBOARDLABELS_IN_BATCH};

    void AddSlots(const SlotCounts& add) {
        for (size_t kind = 0; kind < add.size(); ++kind) m_combinedSlotCounts[kind] += add[kind];
    }

    Instance* m_destination = nullptr;
    bool m_keepAnimationData = false;
    uint32_t m_combinedIndexCount = 0;
    uint32_t m_combinedVertexCount = 0;
    // Each starts at one: slot 0 of every kind is the batch's own.
    SlotCounts m_combinedSlotCounts{1, 1, 1};
    const Instance* m_firstInstance = nullptr;
    std::vector<const Instance*> m_instancesToAppend;
};

}  // namespace tvk::graphics
