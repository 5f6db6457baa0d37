#pragma once
// The per-redraw advance of the interfaces' moving parts: model components
// step through their sequence (key-framed or frame by frame, looping back
// by the sequence's count) and older model components turn at their two
// rotation speeds, by the loop cycles counted since the last animation.
// Hidden parts stand still. Logic thread only.
#include <cstdint>
#include <memory>
#include <vector>

namespace tvk::quellmark {

class Client;
namespace configdecoder {
class SeqType;
}
namespace vd2lib {
class IfType;
}

class InterfaceAnimation {
public:
    explicit InterfaceAnimation(Client& client) : m_client(client) {}

    // The loop cycles since the last animation, which the next one moves
    // everything on by: the redraw sets them before it animates.
    int32_t GetCycles() const { return m_cycles; }
    void SetCycles(int32_t cycles) { m_cycles = cycles; }

    // The entries of the list whose layer is layerId, and what lies inside
    // their layers and sub-interfaces.
    void AnimateLayer(const std::vector<std::shared_ptr<vd2lib::IfType>>& list, int32_t layerId);
    // The roots of an open group; nothing while it is not available.
    void AnimateInterface(int32_t group);

    // Moves the component's frame and frame time on by cycles through the
    // sequence; true when the frame or the key-framed time moved.
    static bool AdvanceSequence(vd2lib::IfType& component, const configdecoder::SeqType& seq, int32_t cycles);
    // Turns an older model by cycles steps of its two rotation speeds;
    // true when it has speeds.
    static bool TurnModel(vd2lib::IfType& component, int32_t cycles);

private:
    void AnimateModel(const std::shared_ptr<vd2lib::IfType>& component);

    Client& m_client;
    int32_t m_cycles = 0;
    int32_t m_depth = 0;
};

}  // namespace tvk::quellmark
