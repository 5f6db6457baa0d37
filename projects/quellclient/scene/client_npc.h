#pragma once
// A non-player character of the build area, kept by the server's NPC index:
// its type, what this one changes of it (body and head customisations, head
// icons, name, combat level, offered options) and its moves along the route
// the NPC updates send. Logic thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quellclient/scene/client_entity.h"
#include "quellmark/vd2lib/configdecoder/npc_customisation.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "tvl/array.h"

namespace tvk::quellmark {

namespace configdecoder {
class SeqType;
}

class ClientNpc : public ClientEntity {
public:
    // Poses the local player's appearance with the two animations (either may
    // be null), for NPCs drawn as the player; the player code installs it.
    using PlayerModelFn = shared_ptr<dash3d::ModelLit> (*)(const configdecoder::SeqType* primary, int32_t frame,
                                                          const configdecoder::SeqType* secondary, int32_t frame2);
    static void SetPlayerModelFn(PlayerModelFn fn) { m_playerModelFn = fn; }

    ClientNpc() = default;

    bool Ready() const override { return static_cast<bool>(m_type); }
    bool SlowTurnWhileMoving() const override { return !m_type || m_type->m_slowTurnWhileMoving; }

    // One step from the newest route tile in direction 0..7 (others do not
    // move) at speed 0 crawl, 1 walk, 2 run.
    void MoveCode(int32_t direction, int8_t speed);
    // To a local tile: a walking step when it is within 8 tiles of the newest
    // route tile and jump is false, otherwise the route is dropped and the
    // NPC stands there at once.
    void Teleport(int32_t x, int32_t z, bool jump);

    // Models -1 for none; lists left empty keep the type's.
    void SetHeadCustomisation(std::vector<int32_t> models, Array<int16_t> recolours, Array<int16_t> retextures,
                              bool usePlayerModel);
    void SetBodyCustomisation(std::vector<int32_t> models, Array<int16_t> recolours, Array<int16_t> retextures,
                              bool usePlayerModel);
    void ClearHeadCustomisation() { m_headCustomisation.reset(); }
    void ClearBodyCustomisation() { m_bodyCustomisation.reset(); }
    const configdecoder::NPCTypeCustomisation* GetHeadCustomisation() const { return m_headCustomisation.get(); }
    const configdecoder::NPCTypeCustomisation* GetBodyCustomisation() const { return m_bodyCustomisation.get(); }

    // Both made from the type's icons when there is no head icon
    // customisation yet (nothing happens without a type).
    void SetHeadIcons(const configdecoder::NPCHeadIconCustomisation::Slots& groups,
                      const configdecoder::NPCHeadIconCustomisation::Slots& indices);
    void SetHeadIcon(int32_t slot, int32_t group, int32_t index);
    void ClearHeadIconCustomisation() { m_headIconCustomisation.reset(); }
    const configdecoder::NPCHeadIconCustomisation* GetHeadIconCustomisation() const {
        return m_headIconCustomisation.get();
    }
    // The customised head icons, else the type's (empty without a type).
    std::vector<int32_t> GetHeadIconGraphics() const;
    std::vector<int32_t> GetHeadIconIndices() const;

    void SetEnabledOpsBitMask(uint8_t mask) { m_enabledOps = mask; }
    uint8_t GetEnabledOpsBitMask() const { return m_enabledOps; }
    // Options 0 to 4 follow the mask; any other is offered.
    bool IsOpEnabled(int32_t op) const { return op < 0 || op > 4 || (m_enabledOps & (1u << op)) != 0; }

    void SetCreationCycle(int32_t cycle) { m_creationCycle = cycle; }
    int32_t GetCreationCycle() const { return m_creationCycle; }
    // The NPC's slot in the client's NPC table.
    void SetSlot(int32_t slot) { m_slot = slot; }
    int32_t GetSlot() const { return m_slot; }
    // Its type id shifted left by 16 plus its slot (the type id 0 without
    // a type): with the creation cycle it names this NPC and no later one.
    int32_t GetUID() const { return int32_t((uint32_t(m_type ? m_type->m_id : 0) << 16) + uint32_t(m_slot)); }

    // The posed, tinted model with its spot animations; empty without a type
    // or while a model downloads. Refreshes m_height.
    shared_ptr<dash3d::ModelLit> GetTempModel(int loopCycle) override;
    // The display name when set, else the name of the type or of the variant
    // it stands for now.
    std::string GetDisplayName() const;

    shared_ptr<configdecoder::NpcType> m_type;
    // Loop cycle of the last update that listed the NPC, and that update's
    // count (the decoder's own, to tell updates of one tick apart).
    int32_t m_lastUpdateCycle = 0;
    uint32_t m_lastUpdateSerial = 0;
    // -1: the type's.
    int32_t m_combatLevel = -1;
    // Empty: the type's name.
    std::string m_displayName;

private:
    static inline PlayerModelFn m_playerModelFn = nullptr;

    int32_t m_creationCycle = -1;
    int32_t m_slot = 0;
    uint8_t m_enabledOps = 0x1F;
    std::unique_ptr<configdecoder::NPCTypeCustomisation> m_headCustomisation;
    std::unique_ptr<configdecoder::NPCTypeCustomisation> m_bodyCustomisation;
    std::unique_ptr<configdecoder::NPCHeadIconCustomisation> m_headIconCustomisation;
};

}  // namespace tvk::quellmark
