/*
 * Moves one NPC along its route, holds what it overrides of its type, and builds its model for a
 * cycle. Moves start from the newest route tile rather than the drawn position, and either queue a
 * step or place the NPC at once. Names, head icons and body looks come from the override when
 * there is one and from m_type otherwise, so without a type most results are empty. GetTempModel
 * joins the two animations chosen elsewhere with the body override and hands the result to the
 * base class for tint and spot animations.
 */
#include "quellclient/scene/client_npc.h"

#include <cstdlib>
#include <utility>

#include "quellmark/vd2lib/configdecoder/seq_type.h"

namespace tvk::quellmark {

using configdecoder::NPCHeadIconCustomisation;
using configdecoder::NPCTypeCustomisation;
using configdecoder::SeqType;

namespace {

// Both tables are indexed by the same direction: 0 is (-1, 1), 4 is (1, 0) and 7 is (1, -1).
constexpr int32_t kStepX[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int32_t kStepZ[8] = {1, 1, 1, 0, 0, -1, -1, -1};

// A sequence that stops when its entity moves.
bool StopsOnMove(int32_t seq) { return seq != -1 && SeqType::List(seq)->m_postanimMove == 1; }

}  // namespace

void ClientNpc::MoveCode(int32_t direction, int8_t speed) {
    int32_t x = m_routeX[0];
    int32_t z = m_routeZ[0];
    // A direction outside the table still queues a step, onto the same tile. From tile (50, 50),
    // direction 4 queues (51, 50).
    if (direction >= 0 && direction < 8) {
        x += kStepX[direction];
        z += kStepZ[direction];
    }
    if (StopsOnMove(m_seq)) m_seq = -1;
    PushRouteStep(x, z, speed);
}

void ClientNpc::Teleport(int32_t x, int32_t z, bool jump) {
    if (StopsOnMove(m_seq)) m_seq = -1;
    // The limit holds for each axis on its own, so a tile 8 away on both is still walked to.
    if (!jump && std::abs(x - m_routeX[0]) <= 8 && std::abs(z - m_routeZ[0]) <= 8) {
        PushRouteStep(x, z, 1);
        return;
    }
    m_routeLength = 0;
    m_routeStall = 0;
    m_routeX[0] = x;
    m_routeZ[0] = z;
    // Half the size in fine units puts the position at the centre of the NPC's footprint: tile 50
    // gives 6464 for size 1 and 6528 for size 2. m_size must be set before this.
    m_x = x * 128 + m_size * 64;
    m_z = z * 128 + m_size * 64;
}

void ClientNpc::SetHeadCustomisation(std::vector<int32_t> models, Array<int16_t> recolours,
                                     Array<int16_t> retextures, bool usePlayerModel) {
    // Replaces and frees the earlier customisation, so a pointer taken from GetHeadCustomisation
    // does not survive this call.
    m_headCustomisation = std::make_unique<NPCTypeCustomisation>(false, std::move(models), std::move(recolours),
                                                                 std::move(retextures), usePlayerModel);
}

void ClientNpc::SetBodyCustomisation(std::vector<int32_t> models, Array<int16_t> recolours,
                                     Array<int16_t> retextures, bool usePlayerModel) {
    m_bodyCustomisation = std::make_unique<NPCTypeCustomisation>(true, std::move(models), std::move(recolours),
                                                                 std::move(retextures), usePlayerModel);
}

void ClientNpc::SetHeadIcons(const NPCHeadIconCustomisation::Slots& groups,
                             const NPCHeadIconCustomisation::Slots& indices) {
    if (!m_headIconCustomisation) {
        if (!m_type) return;
        m_headIconCustomisation = std::make_unique<NPCHeadIconCustomisation>(m_type);
    }
    m_headIconCustomisation->SetSlots(groups, indices);
}

void ClientNpc::SetHeadIcon(int32_t slot, int32_t group, int32_t index) {
    if (!m_headIconCustomisation) {
        if (!m_type) return;
        // Seeding from the type keeps its icons in the slots this call does not set.
        m_headIconCustomisation = std::make_unique<NPCHeadIconCustomisation>(m_type);
    }
    m_headIconCustomisation->SetSlot(slot, group, index);
}

std::vector<int32_t> ClientNpc::GetHeadIconGraphics() const {
    if (m_headIconCustomisation) {
        const auto& g = m_headIconCustomisation->GetGraphics();
        return {g.begin(), g.end()};
    }
    if (!m_type) return {};
    return {m_type->m_headIconGraphics.begin(), m_type->m_headIconGraphics.end()};
}

std::vector<int32_t> ClientNpc::GetHeadIconIndices() const {
    if (m_headIconCustomisation) {
        const auto& i = m_headIconCustomisation->GetIndices();
        return {i.begin(), i.end()};
    }
    if (!m_type) return {};
    return {m_type->m_headIconIndices.begin(), m_type->m_headIconIndices.end()};
}

shared_ptr<dash3d::ModelLit> ClientNpc::GetTempModel(int loopCycle) {
    if (!m_type) return {};
    shared_ptr<SeqType> primary;
    // While the delay still runs the sequence does not pose the model, and the base animation
    // shows alone.
    if (m_seq != -1 && m_seqDelay == 0) primary = SeqType::List(m_seq);
    shared_ptr<SeqType> secondary;
    // The standing animation gives way to a running sequence; a walking or turning one is passed
    // along to be combined with it.
    if (m_moveAnim != -1 && !(m_moveAnim == m_readyAnim && primary)) secondary = SeqType::List(m_moveAnim);
    shared_ptr<dash3d::ModelLit> model;
    if (m_bodyCustomisation && m_bodyCustomisation->UsePlayerModel()) {
        // With no function installed the model stays empty and nothing is drawn.
        if (m_playerModelFn) model = m_playerModelFn(primary.get(), m_seqFrame, secondary.get(), m_moveAnimFrame);
    } else {
        model = m_type->GetTempModel(primary.get(), m_seqFrame, secondary.get(), m_moveAnimFrame,
                                     m_bodyCustomisation.get());
    }
    if (!model) return {};
    model->CalcBoundingCylinder();
    // Measured before the spot animations are merged, so a tall effect does not raise the NPC's
    // height.
    m_height = model->m_height;
    FinishTempModel(model, loopCycle);
    if (m_type->m_size == 1) model->m_isObjModel = true;
    return model;
}

std::string ClientNpc::GetDisplayName() const {
    if (!m_displayName.empty()) return m_displayName;
    if (!m_type) return {};
    if (!m_type->m_multiNpc.empty()) {
        // A type with variants does not fall back to its own name: when no variant applies, the
        // result is empty.
        const shared_ptr<configdecoder::NpcType> variant = m_type->GetMultiNpc();
        return variant ? variant->m_name : std::string();
    }
    return m_type->m_name;
}

}  // namespace tvk::quellmark
