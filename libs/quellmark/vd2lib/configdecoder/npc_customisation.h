#pragma once
// What one NPC in the world changes of its type's looks. A body or head
// customisation replaces the type's model list and its recolour and
// retexture destinations (a list left empty keeps the type's) or draws the
// local player instead; its unique id, new with every customisation, keys
// the NPC's cached models apart from its type's. The head-icon
// customisation replaces the type's head icons slot by slot.
#include <array>
#include <cstdint>
#include <vector>

#include "tvl/array.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::configdecoder {

class NpcType;

class NPCTypeCustomisation {
public:
    NPCTypeCustomisation(bool body, std::vector<int32_t> models, Array<int16_t> recolourDest,
                         Array<int16_t> retextureDest, bool usePlayerModel);

    bool IsBody() const { return m_body; }
    int32_t GetUniqueID() const { return m_uniqueId; }
    const std::vector<int32_t>& GetModelList() const { return m_models; }
    const Array<int16_t>& GetRecolourDest() const { return m_recolourDest; }
    const Array<int16_t>& GetRetextureDest() const { return m_retextureDest; }
    bool UsePlayerModel() const { return m_usePlayerModel; }
    // A fresh id from the body or head counter.
    void UpdateUniqueID();

    // Each returns its counter's value and counts on; both start at 1, so no
    // customisation has the id 0.
    static int32_t GetNextBodyCustomisationCacheBuster() { return m_bodyCustomisationCacheBuster++; }
    static int32_t GetNextHeadCustomisationCacheBuster() { return m_headCustomisationCacheBuster++; }

    inline static int32_t m_bodyCustomisationCacheBuster = 1;
    inline static int32_t m_headCustomisationCacheBuster = 1;

private:
    bool m_body;
    int32_t m_uniqueId = 0;
    std::vector<int32_t> m_models;
    Array<int16_t> m_recolourDest;
    Array<int16_t> m_retextureDest;
    bool m_usePlayerModel;
};

class NPCHeadIconCustomisation {
public:
    static constexpr int SLOTS = 8;
    using Slots = fixed_vector<int32_t, SLOTS>;

    // Eight slots of -1 with the type's icons copied into the first ones.
    explicit NPCHeadIconCustomisation(const shared_ptr<NpcType>& type);

    const Slots& GetGraphics() const { return m_graphics; }
    const Slots& GetIndices() const { return m_indices; }
    // Slots 0 to 7; the slot comes from a server message, so another one is
    // ignored.
    void SetSlot(int slot, int32_t graphic, int32_t index);
    void SetSlots(const Slots& graphics, const Slots& indices);

private:
    Slots m_graphics;
    Slots m_indices;
};

}  // namespace tvk::quellmark::configdecoder
