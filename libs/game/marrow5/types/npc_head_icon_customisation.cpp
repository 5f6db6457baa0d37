/*
 * Keeps an NPC entity's head icons in two parallel lists, graphics and indices, and merges in the
 * icons of its record. While the waiting flag is set, SetSlots only fills empty slots; the first
 * Update or SetType clears the flag, and from then on SetSlots replaces both lists whole. Every
 * reader and writer of a slot checks bounds, as the lists take whatever lengths they are given.
 */
#include "game/marrow5/types/npc_head_icon_customisation.h"

#include <algorithm>

#include "game/marrow5/types/npc_type.h"

namespace tvk::game {

namespace {
// The record's icons, as two lists.
void IconsOf(const NPCType& type, std::vector<int32_t>& graphics, std::vector<int32_t>& indices) {
    graphics.clear();
    indices.clear();
    for (size_t i = 0; i < type.GetHeadIconCount(); ++i) {
        graphics.push_back(type.GetHeadIconGraphic(int(i)));
        indices.push_back(type.GetHeadIconIndex(int(i)));
    }
}
}  // namespace

NPCHeadIconCustomisation::NPCHeadIconCustomisation(bool waitingForType)
    : m_graphics(SLOTS, -1), m_indices(SLOTS, -1), m_waitingForType(waitingForType) {}

NPCHeadIconCustomisation::NPCHeadIconCustomisation(std::vector<int32_t> graphics, std::vector<int32_t> indices)
    : m_graphics(std::move(graphics)), m_indices(std::move(indices)), m_waitingForType(false) {}

NPCHeadIconCustomisation::NPCHeadIconCustomisation(const shared_ptr<NPCType>& type)
    : NPCHeadIconCustomisation(false) {
    if (type == nullptr) return;
    std::vector<int32_t> graphics;
    std::vector<int32_t> indices;
    IconsOf(*type, graphics, indices);
    // IconsOf fills both lists in step, so one count serves for both; slots past it keep the -1 of
    // the delegated constructor.
    const size_t n = std::min(SLOTS, graphics.size());
    std::copy_n(graphics.begin(), n, m_graphics.begin());
    std::copy_n(indices.begin(), n, m_indices.begin());
}

void NPCHeadIconCustomisation::SetSlot(size_t slot, int32_t graphic, int32_t index) {
    if (slot >= m_graphics.size() || slot >= m_indices.size()) return;
    m_graphics[slot] = graphic;
    m_indices[slot] = index;
}

void NPCHeadIconCustomisation::SetSlots(const std::vector<int32_t>& graphics, const std::vector<int32_t>& indices) {
    if (m_waitingForType) {
        Update(graphics, indices);
        return;
    }
    m_graphics = graphics;
    m_indices = indices;
}

void NPCHeadIconCustomisation::Update(const std::vector<int32_t>& graphics, const std::vector<int32_t>& indices) {
    const size_t n = std::min({m_graphics.size(), m_indices.size(), graphics.size(), indices.size()});
    for (size_t i = 0; i < n; ++i) {
        // A slot counts as taken by its graphic alone; one with a graphic but index -1 keeps both
        // values.
        if (m_graphics[i] != -1) continue;
        m_graphics[i] = graphics[i];
        m_indices[i] = indices[i];
    }
    m_waitingForType = false;
}

void NPCHeadIconCustomisation::SetType(const shared_ptr<NPCType>& type) {
    // Runs whether or not the entity was waiting, so a changed record still fills the empty slots
    // but leaves the taken ones alone.
    if (type != nullptr && type->GetHeadIconCount() != 0) {
        std::vector<int32_t> graphics;
        std::vector<int32_t> indices;
        IconsOf(*type, graphics, indices);
        Update(graphics, indices);
        return;
    }
    if (!m_waitingForType) return;
    // With no icons to come, an index without a graphic is cleared: graphic -1 with index 3 ends
    // as -1 and -1.
    for (size_t i = 0; i < m_graphics.size() && i < m_indices.size(); ++i) {
        if (m_graphics[i] == -1) m_indices[i] = -1;
    }
    m_waitingForType = false;
}

bool NPCHeadIconCustomisation::HasValidIcons() const {
    const size_t n = std::min({SLOTS, m_graphics.size(), m_indices.size()});
    for (size_t i = 0; i < n; ++i) {
        if (m_graphics[i] != -1 && m_indices[i] != -1) return true;
    }
    return false;
}

}  // namespace tvk::game
