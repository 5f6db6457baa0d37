/*
 * Sets up the merged entity and keeps what may be drawn as hide bits, with separate masks for the
 * forward, the shadow and reflection, and the minimap passes. Hiding a section touches only these
 * masks, not the model. Sections with the same external id share one mask, so hiding one hides the
 * others.
 */
#include "game/marrow5/assetbuilder/entities/combined_location.h"

#include "core/assert.h"
#include "logger/logger.h"

namespace tvk::game {

bool CombinedLocation::SectionsToRender::HideSection(const Section& section, uint8_t bits) {
    Masks& m = m_masks[section.externalId];
    // Hide 1 with bits 3 counts as a change, since bit 2 is new, and gives 3; a repeat returns
    // false.
    const bool changed = (m.hide & bits) != bits;
    m.hide |= bits;
    m_masksChanged = m_masksChanged || changed;
    return changed;
}

bool CombinedLocation::SectionsToRender::UnhideSection(const Section& section, uint8_t bits) {
    auto it = m_masks.find(section.externalId);
    // All the bits must be set: hide 1 with bits 3 is refused and stays 1.
    if (it == m_masks.end() || (it->second.hide & bits) != bits) return false;
    it->second.hide &= uint8_t(~bits);
    // An entry without bits means the same as none, so it goes; a customisation value keeps it.
    if (it->second.hide == 0 && it->second.customisation == 0) m_masks.erase(it);
    m_masksChanged = true;
    return true;
}

bool CombinedLocation::SectionsToRender::IsHidden(const Section& section, uint8_t bits) const {
    auto it = m_masks.find(section.externalId);
    // One common bit is enough here, unlike in UnhideSection.
    return it != m_masks.end() && (it->second.hide & bits) != 0;
}

CombinedLocation::CombinedLocation(graphics::MW7Core&, graphics::GraphNode* node, const shared_ptr<WorldBase>& world,
                                   bool hasOpaqueFaces, bool hasAlphaFaces, bool castsShadows, bool secondary,
                                   const shared_ptr<graphics::Model>& model, const std::vector<Section>& sections)
    : LocationInterface(COMBINED_LOCATION, node, world, ENTITY_TYPE_COMBINEDLOCATION, 0),
      m_castsShadows(castsShadows),
      m_secondary(secondary),
      m_sections(sections),
      m_model(model) {
    TVK_ASSERT(m_model != nullptr);
    TVK_ASSERT_MSG(hasOpaqueFaces || hasAlphaFaces || !m_model->IsEmptyModel(),
                   "CombinedLocation.spec - an empty combinable location was created");
}

int CombinedLocation::GetID() const {
    LOG_WARN("CombinedLocation::GetID() called which is not really appropriate");
    return -1;
}

void CombinedLocation::SetBackgroundSoundList(std::vector<LocationAudioProperties>& sounds) {
    // The caller's vector is left holding the previous list.
    m_backgroundSounds.swap(sounds);
    m_randomSoundTimers = Array<uint32_t>(m_backgroundSounds.size(), 0u);
}

void CombinedLocation::HideHiddenAudioCombinableSections() {
    for (const Section& section : m_sections) {
        if (!section.marrow5Only) continue;
        // The same bit serves hiding on request, so clearing it would show the section again.
        m_forward.HideSection(section, HIDE_REQUESTED);
        m_shadowAndReflection.HideSection(section, HIDE_REQUESTED);
        m_minimap.HideSection(section, HIDE_REQUESTED);
    }
}

}  // namespace tvk::game
