// Model animations and turning models of the open interfaces.
#include "quellclient/interfaces/interface_animation.h"

#include <algorithm>

#include "quellclient/client/client.h"
#include "quellclient/interfaces/interface_loop.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"

namespace tvk::quellmark {

using vd2lib::IfType;

void InterfaceAnimation::AnimateInterface(int32_t group) {
    if (!IfType::OpenInterface(group) || group < 0 || size_t(group) >= IfType::m_list.size()) return;
    // A copy: a component held here outlives a group closed under it.
    const IfType::Group list = IfType::m_list[size_t(group)];
    // Layer -1 marks the roots of a group; everything deeper is reached through them.
    AnimateLayer(list, -1);
}

void InterfaceAnimation::AnimateLayer(const std::vector<std::shared_ptr<IfType>>& list, int32_t layerId) {
    // Layers naming each other, or a group shown inside itself, end here.
    if (m_depth >= InterfaceTree::MAX_INTERFACE_DEPTH) return;
    // The count spans the whole recursion, including groups entered through AnimateInterface. The
    // loop below has no return, so the matching decrement is reached; an early return added there
    // would use up depth for good.
    ++m_depth;
    for (const std::shared_ptr<IfType>& entry : list) {
        if (!entry || entry->m_layer != layerId) continue;
        const std::shared_ptr<IfType> component = entry;
        IfType& c = *component;
        if (c.m_if3 && m_client.Hide(component)) continue;
        if (c.m_type == IfType::LAYER) {
            // An older layer that is hidden still animates while it is hovered, the same case in
            // which it is drawn.
            if (!c.m_if3 && m_client.Hide(component) && component != m_client.GetInterfaceLoop().GetHovered()) continue;
            // A layer's contents come from three places: entries of this same list that name it as
            // their layer, its own child list, and a group mounted on it.
            AnimateLayer(list, c.m_id);
            if (!c.m_children.empty()) {
                const std::vector<std::shared_ptr<IfType>> children = c.m_children;
                AnimateLayer(children, c.m_id);
            }
            const InterfaceTree::SubInterfaceMap& subs = m_client.GetInterfaceTree().GetSubInterfaces();
            const auto mounted = subs.find(c.m_id);
            if (mounted != subs.end()) AnimateInterface(mounted->second.m_interface);
        }
        if (c.m_type == IfType::MODEL) AnimateModel(component);
    }
    --m_depth;
}

// Key-framed sequences treat m_animFrame as a time; the others treat it as a frame number, with
// m_animFrameCycle holding the time spent in that frame.
bool InterfaceAnimation::AdvanceSequence(IfType& c, const configdecoder::SeqType& seq, int32_t cycles) {
    if (seq.IsKeyFramed()) {
        const int32_t duration = seq.GetDuration();
        c.m_animFrame += cycles;
        if (c.m_animFrame >= duration) {
            // Steps back by the loop offset: duration 100, offset 20 and time 103 give 83. If that
            // is still out of range, as with offset 0, the sequence restarts at 0.
            c.m_animFrame -= seq.m_loopOffset;
            if (c.m_animFrame < 0 || c.m_animFrame >= duration) c.m_animFrame = 0;
        }
        return true;
    }
    const int32_t frames = seq.GetNumFrames();
    if (frames <= 0) return false;
    bool moved = false;
    // The time left over is carried on: with delays of 3, a time of 2 and 5 cycles make 7, which
    // moves two frames and leaves 1.
    c.m_animFrameCycle += cycles;
    // A frame of no delay would never let the time run down: it is stepped
    // over like a one-tick frame.
    while (c.m_animFrameCycle > seq.GetFrameDelay(c.m_animFrame)) {
        c.m_animFrameCycle -= std::max(seq.GetFrameDelay(c.m_animFrame), 1);
        ++c.m_animFrame;
        if (c.m_animFrame >= frames) {
            // The same wrap counted in frames: running off the end of 10 frames with offset 4
            // resumes at frame 6.
            c.m_animFrame -= seq.m_loopOffset;
            if (c.m_animFrame < 0 || c.m_animFrame >= frames) c.m_animFrame = 0;
        }
        moved = true;
    }
    return moved;
}

bool InterfaceAnimation::TurnModel(IfType& c, int32_t cycles) {
    const uint32_t speeds = uint32_t(c.m_modelRotateSpeed);
    if (c.m_if3 || speeds == 0) return false;
    const uint32_t xSpeed = speeds >> 16;
    const uint32_t ySpeed = speeds & 0xFFFF;
    // The high half of the speed turns x, the low half y. The mask wraps a full turn of 2048:
    // angle 2040 plus 3 cycles at speed 5 is 2055, stored as 7.
    c.m_modelXAngle = int32_t((uint32_t(c.m_modelXAngle) + uint32_t(cycles) * xSpeed) & 2047u);
    c.m_modelYAngle = int32_t((uint32_t(c.m_modelYAngle) + uint32_t(cycles) * ySpeed) & 2047u);
    return true;
}

void InterfaceAnimation::AnimateModel(const std::shared_ptr<IfType>& component) {
    IfType& c = *component;
    if (c.m_anim != -1 || c.m_activeAnim != -1) {
        // The active state picks the sequence, so a component with only the other one set stands
        // still.
        const int32_t id = m_client.GetIfActive(c) ? c.m_activeAnim : c.m_anim;
        const shared_ptr<configdecoder::SeqType> seq = id != -1 ? configdecoder::SeqType::List(id) : nullptr;
        if (seq && AdvanceSequence(c, *seq, m_cycles)) m_client.ComponentUpdated(component);
    }
    if (TurnModel(c, m_cycles)) m_client.ComponentUpdated(component);
}

}  // namespace tvk::quellmark
