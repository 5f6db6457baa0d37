/*
 * Holds the looks that one NPC overrides. Body and head customisations take an id from a static
 * counter when built, while head icons start as a copy of the type's and are then changed by slot
 * or as a whole.
 */
#include "quellmark/vd2lib/configdecoder/npc_customisation.h"

#include <utility>

#include "quellmark/vd2lib/configdecoder/npc_type.h"

namespace tvk::quellmark::configdecoder {

NPCTypeCustomisation::NPCTypeCustomisation(bool body, std::vector<int32_t> models, Array<int16_t> recolourDest,
                                           Array<int16_t> retextureDest, bool usePlayerModel)
    : m_body(body),
      m_models(std::move(models)),
      m_recolourDest(std::move(recolourDest)),
      m_retextureDest(std::move(retextureDest)),
      m_usePlayerModel(usePlayerModel) {
    UpdateUniqueID();
}

// The counters run separately, so a body and a head customisation may share a number. Calling this
// again gives the same object a new id.
void NPCTypeCustomisation::UpdateUniqueID() {
    m_uniqueId = m_body ? GetNextBodyCustomisationCacheBuster() : GetNextHeadCustomisationCacheBuster();
}

NPCHeadIconCustomisation::NPCHeadIconCustomisation(const shared_ptr<NpcType>& type) {
    m_graphics.resize(SLOTS);
    m_indices.resize(SLOTS);
    for (size_t i = 0; i < SLOTS; ++i) {
        m_graphics[i] = type ? type->GetHeadIconGraphic(static_cast<int>(i)) : -1;
        m_indices[i] = type ? type->GetHeadIconIndex(static_cast<int>(i)) : -1;
    }
}

void NPCHeadIconCustomisation::SetSlot(int slot, int32_t graphic, int32_t index) {
    // The sign is tested before the cast, which would turn -1 into a huge index. Both sizes are
    // tested because SetSlots may have stored shorter lists.
    if (slot < 0 || static_cast<size_t>(slot) >= m_graphics.size() || static_cast<size_t>(slot) >= m_indices.size()) return;
    m_graphics[static_cast<size_t>(slot)] = graphic;
    m_indices[static_cast<size_t>(slot)] = index;
}

void NPCHeadIconCustomisation::SetSlots(const Slots& graphics, const Slots& indices) {
    m_graphics = graphics;
    m_indices = indices;
}

}  // namespace tvk::quellmark::configdecoder
