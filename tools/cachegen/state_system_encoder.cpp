/*
 * Turns animation state systems into bytes through one writer that adds methods for compound
 * records to ByteWriter. A system holds either one machine or a counted list of layers with a
 * machine each; a machine's states call the animation or blend tree methods, and tree nodes
 * recurse into their children. Type words and flags come before the parts they select, so a reader
 * knows what follows. Each entry point starts a fresh writer and returns its m_out.
 */
#include "state_system_encoder.h"

#include "cachegen/byte_writer.h"

namespace tvk::cachegen {
namespace {

struct Writer : ByteWriter {
    void Animation(const AnimationRecord& a) {
        // The signed fields are cast, so the default seqId of -1 goes out as 0xFFFFFFFF.
        U32(uint32_t(a.seqId));
        U32(uint32_t(a.basAnimType));
        U32(uint32_t(a.loopBehaviour));
        U32(uint32_t(a.loopLength));
        U8(a.tweenLastFrameToFirst ? 1 : 0);
        U8(a.hasOnFinished ? 1 : 0);
        // With the flag at 0 the three fields are left out altogether, not written as zeros;
        // values set in them are then dropped.
        if (a.hasOnFinished) {
            U32(a.onFinishedFuncType);
            Text(a.onFinishedVariable);
            U32(a.onFinishedValue);
        }
    }

    void Node(const BlendNodeRecord& n) {
        U32(n.type);
        switch (n.type) {
            case 0: Animation(n.animation); break;
            case 1:
                F32(n.min);
                F32(n.max);
                Text(n.variable);
                // No child count is written for this kind, so the record must hold exactly two
                // children, left before right.
                for (const BlendNodeRecord& child : n.children) Node(child);
                break;
            case 2:
                F32(n.min);
                F32(n.max);
                Text(n.variable);
                U32(uint32_t(n.children.size()));
                for (size_t i = 0; i < n.children.size(); ++i) {
                    // A short position list is filled up with 0 and a long one is cut: three
                    // children with positions {0.5} get 0.5, 0 and 0.
                    F32(i < n.positions.size() ? n.positions[i] : 0.0f);
                    Node(n.children[i]);
                }
                break;
            case 3:
                Text(n.variable);
                Text(n.yVariable);
                U32(uint32_t(n.children.size()));
                for (size_t i = 0; i < n.children.size(); ++i) {
                    // Child i takes entries 2i and 2i + 1, each checked by itself. With three
                    // positions, child 1 gets its x from entry 2 and 0 for y.
                    F32(2 * i < n.positions.size() ? n.positions[2 * i] : 0.0f);
                    F32(2 * i + 1 < n.positions.size() ? n.positions[2 * i + 1] : 0.0f);
                    Node(n.children[i]);
                }
                // The count is of single indices, not triangles: two triangles are written as 6.
                U32(uint32_t(n.indices.size()));
                for (const int32_t index : n.indices) U32(uint32_t(index));
                break;
            default: break;  // an unknown kind carries nothing a reader knows
        }
    }

    void Machine(const StateMachineRecord& m) {
        Text(m.startState);
        U32(uint32_t(m.states.size()));
        for (const StateRecord& s : m.states) {
            Text(s.name);
            U32(s.animationType);
            // A state of any other type ends after its type word, even when its animation or tree
            // is filled in.
            if (s.animationType == 1) Animation(s.animation);
            if (s.animationType == 2) Node(s.tree);
        }
        U32(uint32_t(m.transitions.size()));
        for (const TransitionRecord& t : m.transitions) {
            Text(t.from);
            Text(t.to);
            U64(t.timeNS);
            U32(t.blendFunc);
            U32(t.comparison);
            Text(t.variable);
            U32(t.value);
        }
    }
};

}  // namespace

std::vector<uint8_t> EncodeStateSystem(const StateSystemRecord& record) {
    Writer w;
    w.U8(record.first);
    w.U8(record.type);
    // A type other than 0 or 1 gives a file of just the two leading bytes.
    if (record.type == 0) w.Machine(record.machine);
    if (record.type == 1) {
        w.U32(uint32_t(record.layers.size()));
        for (const StateSystemLayerRecord& layer : record.layers) {
            w.Machine(layer.machine);
            w.U32(layer.blendType);
            w.Text(layer.blendVar);
            w.U64(layer.transitionInNS);
            w.U64(layer.transitionOutNS);
        }
    }
    return w.m_out;
}

std::vector<uint8_t> EncodeAnimationRecord(const AnimationRecord& record) {
    Writer w;
    w.Animation(record);
    return w.m_out;
}

std::vector<uint8_t> EncodeBlendNode(const BlendNodeRecord& record) {
    Writer w;
    w.Node(record);
    return w.m_out;
}

}  // namespace tvk::cachegen
