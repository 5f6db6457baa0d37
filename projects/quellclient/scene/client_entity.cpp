/*
 * Keeps the decorations, sequence, route and tint of one scene entity and merges what is visible
 * of them into its posed model. Decoration times are absolute loop cycles: the adders turn a delay
 * into a start or end cycle, and later calls compare that with the cycle they are given. Hitmarks
 * sit in fixed slots, head bars in a short ordered list and spot animations in a map, each with
 * its own rule for a full or repeated entry. A subclass poses its model first and then passes it
 * through FinishTempModel.
 */
#include "quellclient/scene/client_entity.h"

#include "quellmark/vd2lib/configdecoder/headbar_type.h"
#include "quellmark/vd2lib/configdecoder/hitmark_type.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"
#include "quellmark/vd2lib/configdecoder/spot_type.h"

namespace tvk::quellmark {

using configdecoder::HeadbarQueue;
using configdecoder::HeadbarType;
using configdecoder::HitmarkType;

// Both lists grow together, so one index names a base and its posed model. They share ownership,
// which keeps the raw pointers from the getters valid while this list lives.
void SpotAnimAppendList::Add(shared_ptr<dash3d::ModelLit> base, shared_ptr<dash3d::ModelLit> model) {
    m_bases.push_back(std::move(base));
    m_models.push_back(std::move(model));
}

bool ClientEntity::HasHitmark(int32_t cycle) const {
    for (const Hitmark& h : m_hitmarks)
        if (h.m_endCycle > cycle) return true;
    return false;
}

void ClientEntity::AddHitmark(int32_t type, int32_t value, int32_t type2, int32_t value2, int32_t loopCycle,
                              int32_t delay) {
    bool allBusy = true;
    bool allFree = true;
    for (const Hitmark& h : m_hitmarks) {
        if (h.m_endCycle > loopCycle)
            allFree = false;
        else
            allBusy = false;
    }
    int32_t mode = HitmarkType::REPLACE_NONE;
    int32_t displayTime = 0;
    if (type >= 0) {
        const shared_ptr<HitmarkType> hitmarkType = HitmarkType::List(type);
        mode = hitmarkType->m_replaceMode;
        displayTime = hitmarkType->m_displayTime;
    }
    int32_t slot = -1;
    if (allBusy) {
        // A type of -1 still has REPLACE_NONE from above, so an empty mark does not push out a
        // shown one.
        if (mode == HitmarkType::REPLACE_NONE) return;
        slot = 0;
        if (mode == HitmarkType::REPLACE_EXPIRING) {
            for (int32_t i = 1; i < HITMARK_SLOTS; ++i)
                if (m_hitmarks[size_t(i)].m_endCycle < m_hitmarks[size_t(slot)].m_endCycle) slot = i;
        } else if (mode == HitmarkType::REPLACE_SMALLEST) {
            for (int32_t i = 1; i < HITMARK_SLOTS; ++i)
                if (m_hitmarks[size_t(i)].m_value < m_hitmarks[size_t(slot)].m_value) slot = i;
            // With shown values 7, 3, 9 and 5, slot 1 is the smallest: a new 4 takes it, while a
            // new 3 is dropped because a tie keeps the old mark.
            if (m_hitmarks[size_t(slot)].m_value >= value) return;
        }
    } else {
        if (allFree) m_nextHitmarkSlot = 0;
        // At least one slot is free here, so the search ends with a valid slot. With the next slot
        // at 2 and slots 2 and 3 busy, it tries 2, 3, 0, takes 0 and leaves 1 as the next.
        for (int32_t tried = 0; tried < HITMARK_SLOTS; ++tried) {
            const int32_t i = (m_nextHitmarkSlot + tried) % HITMARK_SLOTS;
            if (m_hitmarks[size_t(i)].m_endCycle <= loopCycle) {
                slot = i;
                break;
            }
        }
        m_nextHitmarkSlot = (slot + 1) % HITMARK_SLOTS;
    }
    // The slot counts as busy from now on, through the delay too: at cycle 100 a delay of 20 and a
    // display time of 70 give an end cycle of 190.
    m_hitmarks[size_t(slot)] = Hitmark {type, value, type2, value2, loopCycle + delay + displayTime};
}

void ClientEntity::AddHeadbar(int32_t bar, int32_t loopCycle, int32_t duration, int32_t delay, int32_t startFill,
                              int32_t endFill) {
    const int32_t start = loopCycle + delay;
    const shared_ptr<HeadbarType> type = HeadbarType::List(bar);
    size_t insertAt = m_headbars.size();  // none yet: the front
    bool haveInsertPoint = false;
    size_t evict = 0;
    bool haveEvict = false;
    // Starting from the new type's own priority means only a shown bar ranked strictly higher can
    // be evicted; among equals the first one found goes.
    int32_t highestReplace = type->m_replacePriority;
    for (size_t i = 0; i < m_headbars.size(); ++i) {
        const HeadbarType& shown = *m_headbars[i]->GetType();
        if (shown.m_id == type->m_id) {
            // One queue per type: the change joins the queue already shown, so a full list does
            // not matter here.
            m_headbars[i]->EventAdd(start, startFill, endFill, duration);
            return;
        }
        if (shown.m_sortPriority <= type->m_sortPriority) {
            insertAt = i;
            haveInsertPoint = true;
        }
        if (shown.m_replacePriority > highestReplace) {
            highestReplace = shown.m_replacePriority;
            evict = i;
            haveEvict = true;
        }
    }
    const bool full = m_headbars.size() >= MAX_HEADBARS;
    if (full && !haveEvict) return;
    if (!haveInsertPoint) insertAt = 0;
    shared_ptr<HeadbarQueue> queue = make_shared<HeadbarQueue>(type);
    queue->EventAdd(start, startFill, endFill, duration);
    m_headbars.insert(m_headbars.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(queue));
    if (full) {
        // With evict at 2 and the insertion at 1, the bar to remove now sits at 3; without this
        // step its neighbour would be erased.
        if (evict >= insertAt) ++evict;  // moved up by the insertion
        m_headbars.erase(m_headbars.begin() + static_cast<std::ptrdiff_t>(evict));
    }
}

void ClientEntity::ClearHeadbar(int32_t bar) {
    std::erase_if(m_headbars, [bar](const shared_ptr<HeadbarQueue>& q) { return q->GetType()->m_id == bar; });
}

void ClientEntity::ExpireHeadbars(int32_t loopCycle) {
    std::erase_if(m_headbars, [loopCycle](const shared_ptr<HeadbarQueue>& q) {
        // Called for its effect on the queue, not its result, so it has to come before the test
        // for an empty list.
        q->EventCurrent(loopCycle);
        return q->ListEmpty();
    });
}

void ClientEntity::AddSpotAnim(int32_t slot, int32_t id, int32_t height, int32_t delay, int32_t loopCycle) {
    if (id == 65535 || id == -1) {
        m_spotAnims.erase(slot);
        return;
    }
    // Replaces whatever the slot held and starts over. At cycle 100 a delay of 30 gives start
    // cycle 130 and frame -1; a delay of 0 shows frame 0 at once.
    m_spotAnims[slot] = SpotAnimClient {id, 0, height, loopCycle + delay, delay > 0 ? -1 : 0};
}

void ClientEntity::CombineWithSpotAnim(shared_ptr<dash3d::ModelLit>& model) const {
    if (m_spotAnims.empty() || !model) return;
    SpotAnimAppendList list;
    for (const auto& [slot, spot] : m_spotAnims) {
        if (spot.m_id == -1 || spot.m_frame == -1) continue;
        const shared_ptr<configdecoder::SpotType> type = configdecoder::SpotType::List(spot.m_id);
        if (!type) continue;
        shared_ptr<dash3d::ModelLit> frameModel = type->GetTempModel2(spot.m_frame);
        if (!frameModel) continue;
        shared_ptr<dash3d::ModelLit> base = type->GetBaseModel();
        if (!base) continue;
        // Height counts upwards while the model's y axis points down, hence the minus sign.
        frameModel->Translate(0, -spot.m_height, 0);
        list.Add(std::move(base), std::move(frameModel));
    }
    if (list.Count() == 0) return;
    dash3d::ModelAppender appender(model, list);
    model = appender.Resolve();
}

void ClientEntity::FinishTempModel(shared_ptr<dash3d::ModelLit>& model, int32_t loopCycle) const {
    if (!model) return;
    // Tinting comes before the merge so that the colour covers only the entity's own model and not
    // its spot animations. The amount is stored signed but read as 0 to 255, so -56 means 200.
    if (m_tintAmount != 0 && m_tintStartCycle <= loopCycle && loopCycle < m_tintEndCycle)
        model->Tint(m_tintHue, m_tintSaturation, m_tintLuminance, uint8_t(m_tintAmount));
    CombineWithSpotAnim(model);
}

ClientEntity::SeqRequest ClientEntity::RequestSequence(int32_t seq, int32_t delay) {
    using configdecoder::SeqType;
    // A repeat leaves m_preanimSteps alone in every restart mode; only an accepted sequence
    // records the route length.
    if (seq != -1 && seq == m_seq) {
        const int32_t restart = SeqType::List(seq)->m_duplicateBehaviour;
        if (restart == 1) {
            m_seqFrame = 0;
            m_seqCycle = 0;
            m_seqDelay = delay;
            m_seqLoops = 0;
        } else if (restart == 2) {
            m_seqLoops = 0;
        }
        return SeqRequest::DUPLICATE;
    }
    // Equal priorities let the new sequence through, and -1 skips the comparison, so a stop always
    // succeeds.
    if (seq != -1 && m_seq != -1 && SeqType::List(seq)->m_priority < SeqType::List(m_seq)->m_priority)
        return SeqRequest::IGNORED;
    m_seq = seq;
    m_seqFrame = 0;
    m_seqCycle = 0;
    m_seqDelay = delay;
    m_seqLoops = 0;
    m_preanimSteps = m_routeLength;
    return SeqRequest::ACCEPTED;
}

int32_t ClientEntity::GetScriptedOverlayIndex(int32_t slot) const {
    const auto it = m_scriptedOverlays.find(slot);
    return it == m_scriptedOverlays.end() ? -1 : it->second;
}

std::vector<int32_t> ClientEntity::GetScriptedOverlays() const {
    std::vector<int32_t> out;
    out.reserve(m_scriptedOverlays.size());
    for (const auto& [slot, index] : m_scriptedOverlays) out.push_back(index);
    return out;
}

void ClientEntity::PushRouteStep(int32_t x, int32_t z, int8_t speed) {
    if (m_routeLength < MAX_ROUTE_STEPS) ++m_routeLength;
    // Copies from the back so that no entry is overwritten before it has moved on. The length
    // stops at 9 while the arrays hold 10, so the index m_routeLength stays within them.
    for (size_t i = ROUTE_SIZE - 1; i > 0; --i) {
        m_routeX[i] = m_routeX[i - 1];
        m_routeZ[i] = m_routeZ[i - 1];
        m_routeSpeed[i] = m_routeSpeed[i - 1];
    }
    m_routeX[0] = x;
    m_routeZ[0] = z;
    m_routeSpeed[0] = speed;
}

void ClientEntity::ShiftBy(int32_t dx, int32_t dz) {
    // Shifts entries beyond the route length as well, because entry 0 is the server tile even when
    // the route is empty. With dx 8, tile 50 becomes 42 and m_x drops by 1024.
    for (size_t i = 0; i < ROUTE_SIZE; ++i) {
        m_routeX[i] -= dx;
        m_routeZ[i] -= dz;
    }
    m_x -= dx * 128;
    m_z -= dz * 128;
}

}  // namespace tvk::quellmark
