/*
 * Decodes a base animation set and picks the ready animation to play next. DecodeType stores
 * movement animations in arrays indexed by direction and skips the data of opcodes it has no field
 * for, while DecodeReadyAnims fills three parallel vectors of animations, weights and successors.
 * In GetReadyAnim a fixed animation wins, then a choice among the previous animation's successors,
 * then a weighted draw over the whole list. A result of -1 means there is no animation to play.
 */
#include "game/marrow5/types/bas_type.h"

#include <algorithm>

#include "core/assert.h"
#include "math/random/random.h"

namespace tvk::game {

namespace {
// Reads and drops bytes so that the next opcode starts at the right place; it stops once the
// packet fails.
void Skip(Packet& packet, uint32_t bytes) {
    for (uint32_t i = 0; i < bytes && packet.Ok(); ++i) packet.g1();
}
}  // namespace

const DataStatus* BASType::DecodeType(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        case 1:
            m_fixedReadyAnim = packet.gSmart2or4s();
            m_walk[FORWARD] = packet.gSmart2or4s();
            break;
        case 2:
        case 3:
        case 4:
        case 5: m_crawl[opcode - 2] = packet.gSmart2or4s(); break;
        case 6:
        case 7:
        case 8:
        case 9: m_run[opcode - 6] = packet.gSmart2or4s(); break;
        case 26:
            m_hillRotateWidth = packet.g1() * 4;
            m_hillRotateLength = packet.g1() * 4;
            break;
        // The byte counts pairs: a 3 here skips six more bytes.
        case 27: Skip(packet, 2u * packet.g1()); break;
        case 28: Skip(packet, packet.g1()); break;
        case 29:
        case 31:
        case 34:
        case 37: Skip(packet, 1); break;
        case 30:
        case 32:
        case 33:
        case 35:
        case 36: Skip(packet, 2); break;
        case 38: m_readyTurnLeft = packet.gSmart2or4s(); break;
        case 39: m_readyTurnRight = packet.gSmart2or4s(); break;
        // Opcodes 40 to 42 give indexes 1 to 3, BACKWARD to RIGHT; the forward walk comes with
        // opcode 1.
        case 40:
        case 41:
        case 42: m_walk[opcode - 39] = packet.gSmart2or4s(); break;
        case 43: m_opcode43Value = packet.gSmart2or4s(); break;
        case 44: m_opcode44Value = packet.gSmart2or4s(); break;
        case 45: m_overlayHeight = packet.g2(); break;
        case 46:
        case 47: m_crawl[TURN_LEFT + (opcode - 46)] = packet.gSmart2or4s(); break;
        case 48:
        case 49: m_run[TURN_LEFT + (opcode - 48)] = packet.gSmart2or4s(); break;
        case 50:
        case 51: m_walk[TURN_LEFT + (opcode - 50)] = packet.gSmart2or4s(); break;
        case 52: DecodeReadyAnims(packet); break;
        case 53: m_opcode53Flag = false; break;
        case 54:
            m_hillRotateXLimit = packet.g1() * 4;
            m_hillRotateZLimit = packet.g1() * 4;
            break;
        case 55: Skip(packet, 3); break;
        case 56: Skip(packet, 7); break;
        default: LOG_ERROR("Unrecognised .bas config code: %u", opcode);
            return RejectOpcode();
    }
    return &DataStatus::READY;
}

void BASType::DecodeReadyAnims(Packet& packet) {
    // A repeated list replaces the earlier one, weights included.
    const uint8_t count = packet.g1();
    m_readyAnims.clear();
    m_readyWeights.clear();
    m_readySuccessors.clear();
    m_totalReadyWeight = 0;
    for (uint8_t i = 0; i < count && packet.Ok(); ++i) {
        m_readyAnims.push_back(packet.gSmart2or4s());
        const uint32_t weight = packet.g1();
        m_readyWeights.push_back(weight);
        m_totalReadyWeight += weight;
        std::vector<int32_t>& successors = m_readySuccessors.emplace_back();
        const uint8_t m = packet.g1();
        for (uint8_t k = 0; k < m && packet.Ok(); ++k) successors.push_back(packet.g1());
    }
    // Successors name entries of this list; one past its end has no animation.
    for (std::vector<int32_t>& successors : m_readySuccessors) {
        // This runs after the whole list is read, because a successor may name a later entry. With
        // three animations, successors 0 and 3 become 0 alone. GetRandomReadyAnimFromPrev relies
        // on it, since it indexes by successor without a check.
        const auto outside = [&](int32_t index) { return size_t(index) >= m_readyAnims.size(); };
        if (std::any_of(successors.begin(), successors.end(), outside)) {
            LOG_WARN("BASType: base animation set %d names a ready animation it does not have; dropped", m_id);
            successors.erase(std::remove_if(successors.begin(), successors.end(), outside), successors.end());
        }
    }
}

int32_t BASType::GetReadyAnim(int32_t previous) const {
    if (m_fixedReadyAnim != -1) return m_fixedReadyAnim;
    if (m_readyAnims.empty()) return -1;
    if (previous != -1) {
        const auto at = std::find(m_readyAnims.begin(), m_readyAnims.end(), previous);
        if (at != m_readyAnims.end()) {
            const size_t i = size_t(at - m_readyAnims.begin());
            if (!m_readySuccessors[i].empty()) return GetRandomReadyAnimFromPrev(int(i));
        }
    }
    return GetRandomReadyAnim();
}

// Walks the weights, taking each from the draw until the draw falls inside one. With weights 2, 3
// and 5, a draw of 4 becomes 2 after the first and picks the second. An entry weighted 0 is never
// picked, and a draw at or past the total gives -1.
int32_t BASType::ReadyAnimForDraw(uint32_t draw) const {
    size_t i = 0;
    while (i < m_readyWeights.size() && draw >= m_readyWeights[i]) draw -= m_readyWeights[i++];
    return i < m_readyAnims.size() ? m_readyAnims[i] : -1;
}

int32_t BASType::GetRandomReadyAnim() const {
    // Every ready animation weighted 0: there is nothing to choose.
    if (m_totalReadyWeight == 0) return -1;
    return ReadyAnimForDraw(uint32_t(math::Rand(int(m_totalReadyWeight))));
}

int32_t BASType::GetRandomReadyAnimFromPrev(int index) const {
    if (index < 0 || size_t(index) >= m_readySuccessors.size()) return -1;
    const std::vector<int32_t>& successors = m_readySuccessors[size_t(index)];
    // A lone successor is returned without a draw, even when its weight is 0.
    if (successors.size() == 1) return m_readyAnims[size_t(successors[0])];
    uint32_t sum = 0;
    for (int32_t s : successors) sum += m_readyWeights[size_t(s)];
    // Successors all weighted 0: nothing to choose.
    if (sum == 0) return -1;
    uint32_t r = uint32_t(math::Rand(int(sum)));
    // The same walk as in ReadyAnimForDraw, over the successors alone: with weights 1 and 4, a
    // draw of 0 picks the first and draws of 1 to 4 pick the second.
    for (int32_t s : successors) {
        if (m_readyWeights[size_t(s)] > r) return m_readyAnims[size_t(s)];
        r -= m_readyWeights[size_t(s)];
    }
    TVK_ASSERT_MSG(false, "the random pick ran past the summed weights of the ready animations");
    return -1;
}

// Looks in the weighted list alone; the fixed ready animation is not considered.
bool BASType::IsReadyRandom(int32_t id) const {
    return std::find(m_readyAnims.begin(), m_readyAnims.end(), id) != m_readyAnims.end();
}

// Directions without an animation hold -1, so an id of -1 matches when one of them is unset.
bool BASType::IsRunAnimation(int32_t id) const { return std::find(std::begin(m_run), std::end(m_run), id) != std::end(m_run); }

bool BASType::IsCrawlAnimation(int32_t id) const {
    return std::find(std::begin(m_crawl), std::end(m_crawl), id) != std::end(m_crawl);
}

}  // namespace tvk::game
