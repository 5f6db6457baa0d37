/*
 * Builds and edits the replacement lists that an NPC's body or chat head is made from, and gives
 * each set a unique id. Three constructors fill the lists, from whole vectors or from a record;
 * the setters then change single slots and grow the lists as needed. The body flag, set in every
 * initialiser list, decides the slot limit, the id counter and whether the setters keep scales,
 * translations and rotations. The setters leave the id as it is, so edits belong before the id is
 * first used as a cache key.
 */
#include "game/marrow5/types/npc_type_customisation.h"

#include "core/assert.h"
#include "game/marrow5/types/npc_type.h"

namespace tvk::game {

namespace {
const math::Vector3 kZero{0.0f, 0.0f, 0.0f};
}  // namespace

NPCTypeCustomisation::NPCTypeCustomisation(std::vector<int32_t> models, std::vector<float> scales,
                                           std::vector<math::Vector3> rotations,
                                           std::vector<math::Vector3> translations,
                                           std::vector<std::vector<int32_t>> modelRecolours,
                                           std::vector<std::vector<int32_t>> modelRematerials,
                                           std::vector<uint16_t> recolourDest, std::vector<uint16_t> rematerialDest,
                                           bool usePlayerColours, std::vector<uint8_t> playerIdkColours)
    : m_usePlayerColours(usePlayerColours),
      m_isBodyCustomisation(true),
      m_models(std::move(models)),
      m_scales(std::move(scales)),
      m_rotations(std::move(rotations)),
      m_translations(std::move(translations)),
      m_modelRecolours(std::move(modelRecolours)),
      m_modelRematerials(std::move(modelRematerials)),
      m_recolourDest(std::move(recolourDest)),
      m_rematerialDest(std::move(rematerialDest)),
      m_playerIdkColours(std::move(playerIdkColours)) {
    UpdateUniqueID();
}

// The transform lists and the per-model replacement lists stay empty, and m_usePlayerColours keeps
// its default of false.
NPCTypeCustomisation::NPCTypeCustomisation(std::vector<int32_t> models, std::vector<uint16_t> recolourDest,
                                           std::vector<uint16_t> rematerialDest)
    : m_isBodyCustomisation(false),
      m_models(std::move(models)),
      m_recolourDest(std::move(recolourDest)),
      m_rematerialDest(std::move(rematerialDest)) {
    UpdateUniqueID();
}

NPCTypeCustomisation::NPCTypeCustomisation(const NPCType& record, bool isBody) : m_isBodyCustomisation(isBody) {
    UpdateUniqueID();
    // Slots past the limit are dropped: a body record of 14 models fills slots 11 down to 0. The
    // loop test compares before it decrements, so slot 0 is still copied and an empty list never
    // enters the loop.
    const std::vector<int32_t>& models = isBody ? record.GetBodyList() : record.GetHeadList();
    // From the last slot down, so that the lists are sized once.
    for (size_t slot = std::min<size_t>(models.size(), SlotLimit()); slot-- > 0;) {
        SetModelSlot(int(slot), models[slot], 1.0f, kZero, kZero);
    }
    m_recolourDest = record.GetRecolourDest();
    m_rematerialDest = record.GetRematerialDest();
}

void NPCTypeCustomisation::UpdateUniqueID() {
    const uint64_t counter =
        m_isBodyCustomisation ? GetNextBodyCustomisationCacheBuster() : GetNextHeadCustomisationCacheBuster();
    // The first body gets 0x00000001FFFFFFFF. Bodies and heads count separately, so a body and a
    // head can share an id, which is unique only within its kind. The counter is widened to 64
    // bits first, as shifting a 32-bit value by 32 is undefined.
    m_uniqueId = counter << 32 | 0xFFFFFFFFull;
}

void NPCTypeCustomisation::SetModelSlot(int slot, int32_t model, float scale, const math::Vector3& translation,
                                        const math::Vector3& rotation) {
    TVK_ASSERT_MSG(slot > -1 && uint32_t(slot) < SlotLimit(),
                   "slot > -1 && (uint)slot < (m_isBodyCustomisation ? game::NPCType::MAX_BODY_SLOTS : "
                   "game::NPCType::MAX_HEAD_SLOTS)");
    // The range is tested again so that a bad slot leaves the lists untouched even when the
    // assertion doesn't stop the program.
    if (slot < 0 || uint32_t(slot) >= SlotLimit()) return;
    const size_t index = size_t(slot);
    if (index >= m_models.size()) {
        m_models.resize(index + 1, -1);
        if (m_isBodyCustomisation) {
            m_scales.resize(index + 1, 1.0f);
            m_translations.resize(index + 1, kZero);
            m_rotations.resize(index + 1, kZero);
        }
    }
    m_models[index] = model;
    if (m_isBodyCustomisation) {
        // Lists given whole to the constructor may be shorter than the models.
        if (m_scales.size() <= index) m_scales.resize(index + 1, 1.0f);
        if (m_translations.size() <= index) m_translations.resize(index + 1, kZero);
        if (m_rotations.size() <= index) m_rotations.resize(index + 1, kZero);
        m_scales[index] = scale;
        m_translations[index] = translation;
        m_rotations[index] = rotation;
    }
}

// Callers check both slots first; a negative one would turn into a huge size in the casts.
void NPCTypeCustomisation::SetPair(std::vector<std::vector<int32_t>>& lists, int modelSlot, int pairSlot,
                                   int32_t source, int32_t destination) {
    if (size_t(modelSlot) >= lists.size()) lists.resize(size_t(modelSlot) + 1);
    // Taken after the resize, which may move the inner lists and leave an earlier reference
    // dangling.
    std::vector<int32_t>& pairs = lists[size_t(modelSlot)];
    const size_t first = 2 * size_t(pairSlot);
    // Pair slot 2 lives at entries 4 and 5: an empty list grows to 6 and entries 0 to 3 stay -1,
    // marking unset pairs.
    if (pairs.size() < first + 2) pairs.resize(first + 2, -1);
    pairs[first] = source;
    pairs[first + 1] = destination;
}

void NPCTypeCustomisation::SetModelSlotRecolour(int modelSlot, int recolourSlot, int32_t source, int32_t destination) {
    TVK_ASSERT_MSG(modelSlot > -1 && uint32_t(modelSlot) < SlotLimit(),
                   "modelSlot > -1 && (uint)modelSlot < (m_isBodyCustomisation ? game::NPCType::MAX_BODY_SLOTS : "
                   "game::NPCType::MAX_HEAD_SLOTS)");
    TVK_ASSERT_MSG(recolourSlot > -1 && uint32_t(recolourSlot) < MAX_RECOL,
                   "recolourSlot > -1 && (uint)recolourSlot < game::Model::MAX_RECOL");
    if (modelSlot < 0 || uint32_t(modelSlot) >= SlotLimit() || recolourSlot < 0 || uint32_t(recolourSlot) >= MAX_RECOL)
        return;
    // The model slot need not be filled in m_models; the two lists grow separately.
    SetPair(m_modelRecolours, modelSlot, recolourSlot, source, destination);
}

void NPCTypeCustomisation::SetModelSlotRematerial(int modelSlot, int rematerialSlot, int32_t source,
                                                  int32_t destination) {
    TVK_ASSERT_MSG(modelSlot > -1 && uint32_t(modelSlot) < SlotLimit(),
                   "modelSlot > -1 && (uint)modelSlot < (m_isBodyCustomisation ? game::NPCType::MAX_BODY_SLOTS : "
                   "game::NPCType::MAX_HEAD_SLOTS)");
    TVK_ASSERT_MSG(rematerialSlot > -1 && uint32_t(rematerialSlot) < MAX_RETEX,
                   "rematerialSlot > -1 && (uint)rematerialSlot < game::Model::MAX_RETEX");
    if (modelSlot < 0 || uint32_t(modelSlot) >= SlotLimit() || rematerialSlot < 0 ||
        uint32_t(rematerialSlot) >= MAX_RETEX)
        return;
    SetPair(m_modelRematerials, modelSlot, rematerialSlot, source, destination);
}

}  // namespace tvk::game
