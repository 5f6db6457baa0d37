#pragma once
// A per-NPC override of how its body or chat head is built: its own model
// list, per-model scale, rotation and translation (bodies only), per-model
// colour and material replacements, replacement recolour and rematerial
// destinations, and optionally the player's identity-kit colours. Each one
// has a unique id, fixed at construction, that enters the model cache key:
// two NPCs of one record with different customisations never share a built
// model, and an entity that changes its customisation makes a new one.
#include <cstdint>
#include <vector>

#include "math/vector/vector3.h"

namespace tvk::game {

class NPCType;

class NPCTypeCustomisation {
public:
    static constexpr uint32_t MAX_BODY_SLOTS = 12;
    static constexpr uint32_t MAX_HEAD_SLOTS = 5;
    // Colour and material slots per model.
    static constexpr uint32_t MAX_RECOL = 16;
    static constexpr uint32_t MAX_RETEX = 16;

    // A body; the lists are taken over.
    NPCTypeCustomisation(std::vector<int32_t> models, std::vector<float> scales, std::vector<math::Vector3> rotations,
                         std::vector<math::Vector3> translations, std::vector<std::vector<int32_t>> modelRecolours,
                         std::vector<std::vector<int32_t>> modelRematerials, std::vector<uint16_t> recolourDest,
                         std::vector<uint16_t> rematerialDest, bool usePlayerColours,
                         std::vector<uint8_t> playerIdkColours);
    // A chat head.
    NPCTypeCustomisation(std::vector<int32_t> models, std::vector<uint16_t> recolourDest,
                         std::vector<uint16_t> rematerialDest);
    // The record's own body (or head) models and destinations, to be edited.
    NPCTypeCustomisation(const NPCType& record, bool isBody);

    // The slot must be below MAX_BODY_SLOTS (a body) or MAX_HEAD_SLOTS; the
    // lists grow to it with empty models (-1), scale 1 and zero vectors.
    void SetModelSlot(int slot, int32_t model, float scale, const math::Vector3& translation,
                      const math::Vector3& rotation);
    // Replacement pair `slot` of a model: entries 2 slot and 2 slot + 1 of
    // its list, grown with -1.
    void SetModelSlotRecolour(int modelSlot, int recolourSlot, int32_t source, int32_t destination);
    void SetModelSlotRematerial(int modelSlot, int rematerialSlot, int32_t source, int32_t destination);

    bool IsBodyCustomisation() const { return m_isBodyCustomisation; }
    bool UsesPlayerColours() const { return m_usePlayerColours; }
    uint64_t GetUniqueID() const { return m_uniqueId; }
    const std::vector<int32_t>& GetModelList() const { return m_models; }
    const std::vector<float>& GetModelScaleList() const { return m_scales; }
    const std::vector<math::Vector3>& GetModelRotationList() const { return m_rotations; }
    const std::vector<math::Vector3>& GetModelTranslationList() const { return m_translations; }
    const std::vector<std::vector<int32_t>>& GetModelRecolourList() const { return m_modelRecolours; }
    const std::vector<std::vector<int32_t>>& GetModelRematerialList() const { return m_modelRematerials; }
    const std::vector<uint16_t>& GetRecolourDest() const { return m_recolourDest; }
    const std::vector<uint16_t>& GetRematerialDest() const { return m_rematerialDest; }
    const std::vector<uint8_t>& GetPlayerIdkColour() const { return m_playerIdkColours; }

    // The next value of each counter; they start at 1 and never repeat.
    static uint32_t GetNextBodyCustomisationCacheBuster() { return m_bodyCustomisationCacheBuster++; }
    static uint32_t GetNextHeadCustomisationCacheBuster() { return m_headCustomisationCacheBuster++; }

private:
    // The counter in the high half, the low half all ones.
    void UpdateUniqueID();
    uint32_t SlotLimit() const { return m_isBodyCustomisation ? MAX_BODY_SLOTS : MAX_HEAD_SLOTS; }
    static void SetPair(std::vector<std::vector<int32_t>>& lists, int modelSlot, int pairSlot, int32_t source,
                        int32_t destination);

    bool m_usePlayerColours = false;
    bool m_isBodyCustomisation;
    uint64_t m_uniqueId = 0;
    std::vector<int32_t> m_models;
    std::vector<float> m_scales;
    std::vector<math::Vector3> m_rotations;
    std::vector<math::Vector3> m_translations;
    std::vector<std::vector<int32_t>> m_modelRecolours;
    std::vector<std::vector<int32_t>> m_modelRematerials;
    std::vector<uint16_t> m_recolourDest;
    std::vector<uint16_t> m_rematerialDest;
    std::vector<uint8_t> m_playerIdkColours;

    static inline uint32_t m_bodyCustomisationCacheBuster = 1;
    static inline uint32_t m_headCustomisationCacheBuster = 1;
};

}  // namespace tvk::game
