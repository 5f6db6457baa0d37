#include "state_system_encoder.h"

#include <cstring>

namespace tvk::cachegen {
namespace {

struct Writer {
    std::vector<uint8_t> out;
    void P1(uint32_t v) { out.push_back(uint8_t(v)); }
    void P4(uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) P1(v >> shift);
    }
    void P8(uint64_t v) {
        P4(uint32_t(v >> 32));
        P4(uint32_t(v));
    }
    void PFloat(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        P4(bits);
    }
    void PString(const std::string& s) {
        out.insert(out.end(), s.begin(), s.end());
        P1(0);
    }

    void Animation(const AnimationRecord& a) {
        P4(uint32_t(a.seqId));
        P4(uint32_t(a.basAnimType));
        P4(uint32_t(a.loopBehaviour));
        P4(uint32_t(a.loopLength));
        P1(a.tweenLastFrameToFirst ? 1 : 0);
        P1(a.hasOnFinished ? 1 : 0);
        if (a.hasOnFinished) {
            P4(a.onFinishedFuncType);
            PString(a.onFinishedVariable);
            P4(a.onFinishedValue);
        }
    }

    void Node(const BlendNodeRecord& n) {
        P4(n.type);
        switch (n.type) {
            case 0: Animation(n.animation); break;
            case 1:
                PFloat(n.min);
                PFloat(n.max);
                PString(n.variable);
                for (const BlendNodeRecord& child : n.children) Node(child);
                break;
            case 2:
                PFloat(n.min);
                PFloat(n.max);
                PString(n.variable);
                P4(uint32_t(n.children.size()));
                for (size_t i = 0; i < n.children.size(); ++i) {
                    PFloat(i < n.positions.size() ? n.positions[i] : 0.0f);
                    Node(n.children[i]);
                }
                break;
            case 3:
                PString(n.variable);
                PString(n.yVariable);
                P4(uint32_t(n.children.size()));
                for (size_t i = 0; i < n.children.size(); ++i) {
                    PFloat(2 * i < n.positions.size() ? n.positions[2 * i] : 0.0f);
                    PFloat(2 * i + 1 < n.positions.size() ? n.positions[2 * i + 1] : 0.0f);
                    Node(n.children[i]);
                }
                P4(uint32_t(n.indices.size()));
                for (const int32_t index : n.indices) P4(uint32_t(index));
                break;
            default: break;  // an unknown kind carries nothing a reader knows
        }
    }

    void Machine(const StateMachineRecord& m) {
        PString(m.startState);
        P4(uint32_t(m.states.size()));
        for (const StateRecord& s : m.states) {
            PString(s.name);
            P4(s.animationType);
            if (s.animationType == 1) Animation(s.animation);
            if (s.animationType == 2) Node(s.tree);
        }
        P4(uint32_t(m.transitions.size()));
        for (const TransitionRecord& t : m.transitions) {
            PString(t.from);
            PString(t.to);
            P8(t.timeNS);
            P4(t.blendFunc);
            P4(t.comparison);
            PString(t.variable);
            P4(t.value);
        }
    }
};

}  // namespace

std::vector<uint8_t> EncodeStateSystem(const StateSystemRecord& record) {
    Writer w;
    w.P1(record.first);
    w.P1(record.type);
    if (record.type == 0) w.Machine(record.machine);
    if (record.type == 1) {
        w.P4(uint32_t(record.layers.size()));
        for (const StateSystemLayerRecord& layer : record.layers) {
            w.Machine(layer.machine);
            w.P4(layer.blendType);
            w.PString(layer.blendVar);
            w.P8(layer.transitionInNS);
            w.P8(layer.transitionOutNS);
        }
    }
    return w.out;
}

std::vector<uint8_t> EncodeAnimationRecord(const AnimationRecord& record) {
    Writer w;
    w.Animation(record);
    return w.out;
}

std::vector<uint8_t> EncodeBlendNode(const BlendNodeRecord& record) {
    Writer w;
    w.Node(record);
    return w.out;
}

}  // namespace tvk::cachegen
